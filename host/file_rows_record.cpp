/*
 * Hands row records over by path under one mutex: taking a record removes it, and putting one
 * replaces whatever the path held.
 */
#include "host/file_rows_record.h"

namespace nivora {

std::optional<FileRowsRecord> FileRowsRecords::take(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    auto found = m_records.find(path);
    if (found == m_records.end()) return std::nullopt;
    FileRowsRecord record = std::move(found->second);
    m_records.erase(found);
    return record;
}

void FileRowsRecords::put(const std::string& path, FileRowsRecord record)
{
    std::lock_guard lock(m_mutex);
    m_records.insert_or_assign(path, std::move(record));
}

} // namespace nivora
