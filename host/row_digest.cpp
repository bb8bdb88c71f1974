/*
 * Computes SHA-256 digests of a text and of the column values of a node row. digestOfText hashes
 * the bare bytes, while digestOfRow sends the columns through one Hasher in a fixed order, each
 * marked with its kind. A Hasher serves one digest: it is fed and then finished once. Changing a
 * tag, the column order or the number encoding changes the row digests, so they no longer match
 * earlier ones.
 */
#include "host/row_digest.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace nivora {

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Hasher {
public:
    Hasher() : m_context(EVP_MD_CTX_new())
    {
        // The context member is already constructed here, so it is freed even when this throws.
        if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }

    void bytes(const void* data, std::size_t size) { EVP_DigestUpdate(m_context.get(), data, size); }

    void number(std::uint64_t value)
    {
        unsigned char out[8];
        // Most significant byte first, whatever the machine's own byte order: 258 becomes six zero
        // bytes, then 01 02.
        for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value >> (56 - 8 * i));
        bytes(out, sizeof out);
    }

    void text(std::string_view value)
    {
        // The length before the bytes keeps neighbouring columns apart: "ab","c" and "a","bc" feed
        // different input.
        tag('t');
        number(value.size());
        bytes(value.data(), value.size());
    }

    void optionalText(const std::optional<std::string_view>& value)
    {
        // An absent value is a lone 'n', an empty text is 't' with length zero, so the two never
        // hash alike.
        if (value)
            text(*value);
        else
            tag('n');
    }

    void integer(std::int64_t value)
    {
        tag('i');
        number(static_cast<std::uint64_t>(value));
    }

    void tag(char kind) { bytes(&kind, 1); }

    Digest finish()
    {
        Digest digest{};
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &size);
        return digest;
    }

private:
    std::unique_ptr<EVP_MD_CTX, ContextFree> m_context;
};

} // namespace

Digest digestOfText(std::string_view text)
{
    Hasher hasher;
    hasher.bytes(text.data(), text.size());
    return hasher.finish();
}

Digest digestOfRow(const NodeRowValues& row)
{
    Hasher hasher;
    hasher.text(row.id);
    hasher.optionalText(row.parentId);
    hasher.integer(row.orderIndex);
    hasher.text(row.title);
    hasher.optionalText(row.icon);
    hasher.tag('b');
    // The body digest has a fixed 32 bytes, so it needs no length after its tag.
    hasher.bytes(row.body.data(), row.body.size());
    hasher.text(row.theme);
    hasher.text(row.tags);
    hasher.integer(row.collapsed);
    hasher.integer(row.locked);
    hasher.text(row.createdAt);
    hasher.text(row.updatedAt);
    return hasher.finish();
}

} // namespace nivora
