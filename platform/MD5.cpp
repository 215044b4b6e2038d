/*
 * Computes an MD5 digest with OpenSSL's EVP interface: the constructor opens the context, update
 * feeds bytes until finalize closes it once, and hex_digest finalizes on demand and formats the
 * stored digest, which stays readable after more bytes are refused.
 */
#include "platform/MD5.h"

#include "platform/PlatformError.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace hl
{
struct MD5::Impl
{
    EVP_MD_CTX* ctx = nullptr;
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned digestLength = 0;
    bool finalized = false;
};

MD5::MD5() : impl_(std::make_unique<Impl>())
{
    // The destructor does not run when the constructor throws, so a context created before a
    // failed init is freed here; freeing a null context does nothing in OpenSSL.
    impl_->ctx = EVP_MD_CTX_new();
    if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx, EVP_md5(), nullptr) != 1)
    {
        EVP_MD_CTX_free(impl_->ctx);
        throw PlatformError("OpenSSL cannot start an MD5 digest");
    }
}

MD5::~MD5()
{
    EVP_MD_CTX_free(impl_->ctx);
}

void MD5::update(const unsigned char* data, unsigned length)
{
    if (impl_->finalized)
        throw std::logic_error("MD5::update after finalize");
    // Zero-length input skips the OpenSSL call and leaves the digest unchanged.
    if (length > 0 && EVP_DigestUpdate(impl_->ctx, data, length) != 1)
        throw PlatformError("OpenSSL MD5 update failed");
}

void MD5::update(const std::string& bytes)
{
    if (impl_->finalized)
        throw std::logic_error("MD5::update after finalize");
    if (!bytes.empty() && EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size()) != 1)
        throw PlatformError("OpenSSL MD5 update failed");
}

MD5& MD5::finalize()
{
    // Only the first call ends the digest; later calls return the stored result.
    if (!impl_->finalized)
    {
        if (EVP_DigestFinal_ex(impl_->ctx, impl_->digest, &impl_->digestLength) != 1)
            throw PlatformError("OpenSSL MD5 final failed");
        impl_->finalized = true;
    }
    return *this;
}

std::string MD5::hex_digest()
{
    finalize();
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(impl_->digestLength * 2);
    for (unsigned i = 0; i < impl_->digestLength; ++i)
    {
        // High nibble first: a byte 0x3A becomes "3a", so MD5's 16 bytes give 32 digits.
        hex.push_back(digits[impl_->digest[i] >> 4]);
        hex.push_back(digits[impl_->digest[i] & 0x0F]);
    }
    return hex;
}
} // namespace hl
