// CAesBlockCipher: AES-128 (FIPS-197) on whole 16-byte blocks, each block on
// its own (ECB). Made on the stack for one call; owns no heap memory.
// Processors with the AES instructions run those (several blocks at once);
// others run the table-driven code. Both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of the block operations (0 is success).
enum
{
    AES_OK = 0,
    AES_ERR_KEY_NOT_SET = 1,
    AES_ERR_BAD_LENGTH = 2,
};

class CAesBlockCipher
{
public:
    enum
    {
        KEY_LENGTH = 16,
        BLOCK_SIZE = 16,
        ROUNDS = 10,
    };

    CAesBlockCipher();
    virtual ~CAesBlockCipher();

    // The built-in key and vector.
    void InitKey();
    // Any 16-byte key and vector (known-answer tests).
    void InitKey(const unsigned char* pbKey, const unsigned char* pbIv);

    // n must be a non-zero multiple of 16; in and out may be the same buffer.
    int EncryptBlocks(const unsigned char* pIn, unsigned char* pOut, size_t nLength) const;
    int DecryptBlocks(const unsigned char* pIn, unsigned char* pOut, size_t nLength) const;
    int EncryptBlock(const unsigned char* pIn, unsigned char* pOut) const;
    int DecryptBlock(const unsigned char* pIn, unsigned char* pOut) const;
    int EncryptBlock128(const unsigned char* pIn, unsigned char* pOut) const;
    int DecryptBlock128(const unsigned char* pIn, unsigned char* pOut) const;

    bool IsKeySet() const { return m_bKeySet; }
    // Whether this processor has the AES instructions (asked once).
    static bool HasAesInstructions();
    // The instructions are used when the processor has them; false keeps
    // this object on the tables (the tests compare the two).
    void UseAesInstructions(bool bUse) { m_bAesNi = bUse && HasAesInstructions(); }
    bool UsesAesInstructions() const { return m_bAesNi; }
    // "cipher key not set" and "data length is not a multiple of the block size".
    static const char* GetErrorText(int nCode);

private:
    // nBlocks whole blocks, through the instructions or the tables.
    void CipherWhole(bool bDecrypt, const unsigned char* pIn, unsigned char* pOut, size_t nBlocks) const;

    bool m_bKeySet;
    bool m_bAesNi;
    uint32_t m_nEncKeys[4 * (ROUNDS + 1)];
    // Round keys of the equivalent inverse cipher, in the order they are used.
    uint32_t m_nDecKeys[4 * (ROUNDS + 1)];
    // The same round keys as bytes, the form the AES instructions take.
    unsigned char m_byEncKeys[BLOCK_SIZE * (ROUNDS + 1)];
    unsigned char m_byDecKeys[BLOCK_SIZE * (ROUNDS + 1)];
    int m_nKeyLength;
    int m_nBlockSize;
    int m_nRounds;
    // Chaining buffers holding the vector; ECB never reads them.
    unsigned char m_byChain0[BLOCK_SIZE];
    unsigned char m_byChain1[BLOCK_SIZE];
};
