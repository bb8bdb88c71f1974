#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <string>

namespace nivora {

// SQLCipher's default key derivation (PBKDF2-HMAC-SHA512, 256,000 iterations, 32-byte key)
// costs a noticeable fraction of a second. The cache keeps, for the run of the program, the
// key derived for (passphrase, salt), so a second save, load or stash of the same file does
// not derive again. Entries are indexed by a keyed hash of the passphrase, never the text.
class KeyCache {
public:
    using Salt = std::array<unsigned char, 16>;
    using Key = std::array<unsigned char, 32>;

    KeyCache();
    ~KeyCache();
    KeyCache(const KeyCache&) = delete;
    KeyCache& operator=(const KeyCache&) = delete;

    // Returns the cached key or derives and stores it. nullopt only when the crypto library fails.
    std::optional<Key> derive(std::string_view passphrase, const Salt& salt);

    std::uint64_t derivationCount() const;

private:
    std::string index(std::string_view passphrase, const Salt& salt) const;

    mutable std::mutex m_mutex;
    std::array<unsigned char, 32> m_pepper{};
    bool m_hasPepper = false;
    std::unordered_map<std::string, Key> m_keys;
    std::uint64_t m_derivations = 0;
};

// One derivation of SQLCipher's default kind, uncached.
std::optional<KeyCache::Key> deriveSqlcipherKey(std::string_view passphrase, const KeyCache::Salt& salt);

} // namespace nivora
