#pragma once

#include "host/bulk_text.h"
#include "host/host_context.h"
#include "host/outline_database.h"
#include "host/records.h"
#include "host/result.h"
#include "host/sqlite_statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nivora {

// Reads an outline file a node at a time, for a reader that passes over each node once (the
// command line's export): the tree first, from the columns stored before each note, then each
// whole node when asked for, so that the file's long notes are never all in memory at once.
// Rows with a short note are kept whole from the first pass: they lie in the pages that pass
// reads anyway, and reading and decrypting those pages again costs more than keeping them.
// Every read is of one state of the file.
class OutlineFileReader {
public:
    // The same checks and failure texts as a load, for what has been read.
    static Result<OutlineFileReader> open(const HostContext& context, const std::string& path,
                                          const std::optional<std::string>& password);

    // The project with each node's place (id, parent, order, title, icon), in stored order (an
    // export orders siblings itself); of a node's other fields nothing is promised.
    const Project& outline() const { return m_outline; }

    // The whole node at `index` of outline().nodes, its body parsed for one read; valid until
    // the next call.
    Result<const OutlineNode*> node(std::size_t index);

    // Reads every node not asked for yet, so that a file a load refuses is refused here too.
    Result<void> readRemaining();

private:
    OutlineFileReader() = default;

    // A row read whole in the first pass has its other fields in the outline's node and its
    // body's text kept here.
    struct Row {
        std::int64_t rowid = 0;
        std::string_view keptBody;
        bool kept = false;
        bool read = false;
    };

    Database m_db;
    Statement m_byRow;
    Project m_outline;
    std::vector<Row> m_rows;
    BulkText m_keptTexts;
    OutlineNode m_current;
    // A nodes table whose rows cannot be found by number is loaded whole instead.
    bool m_loadedWhole = false;
};

} // namespace nivora
