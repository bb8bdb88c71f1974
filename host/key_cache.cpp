#include "host/key_cache.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace nivora {

namespace {
constexpr int kIterations = 256000; // SQLCipher 4 default
}

std::optional<KeyCache::Key> deriveSqlcipherKey(std::string_view passphrase, const KeyCache::Salt& salt)
{
    KeyCache::Key key{};
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                          static_cast<int>(salt.size()), kIterations, EVP_sha512(), static_cast<int>(key.size()),
                          key.data())
        != 1)
        return std::nullopt;
    return key;
}

// The pepper is drawn at the first derivation, not here: the random generator's first use sets
// itself up (configuration, seeding), which the window's start would otherwise wait for.
KeyCache::KeyCache() = default;

KeyCache::~KeyCache()
{
    for (auto& [index, key] : m_keys) OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(m_pepper.data(), m_pepper.size());
}

std::string KeyCache::index(std::string_view passphrase, const Salt& salt) const
{
    // HMAC with a per-run random pepper: the map never holds anything a passphrase could be
    // read back from.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::string input(passphrase);
    input.append(reinterpret_cast<const char*>(salt.data()), salt.size());
    HMAC(EVP_sha256(), m_pepper.data(), static_cast<int>(m_pepper.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &length);
    OPENSSL_cleanse(input.data(), input.size());
    return std::string(reinterpret_cast<const char*>(mac), length);
}

std::optional<KeyCache::Key> KeyCache::derive(std::string_view passphrase, const Salt& salt)
{
    std::string id;
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasPepper) {
            if (RAND_bytes(m_pepper.data(), static_cast<int>(m_pepper.size())) != 1) return std::nullopt;
            m_hasPepper = true;
        }
        id = index(passphrase, salt);
        if (auto it = m_keys.find(id); it != m_keys.end()) return it->second;
    }
    std::optional<Key> key = deriveSqlcipherKey(passphrase, salt);
    if (!key) return std::nullopt;
    std::lock_guard lock(m_mutex);
    ++m_derivations;
    m_keys.emplace(id, *key);
    return key;
}

std::uint64_t KeyCache::derivationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_derivations;
}

} // namespace nivora
