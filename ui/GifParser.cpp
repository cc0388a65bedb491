/*
 * Walks a GIF in memory by reading each block's kind from its leading bytes, measuring its length
 * and moving m_nParsePos past it; ReadHeader must run first, since it sets the colour-table size
 * and the first block position. CutNextFrame groups the extensions before an image into one frame
 * span, which CopyFrameGif turns into a one-frame GIF of FrameGifSize bytes.
 */
#include "ui/GifParser.h"

#include <cstring>

int GifPackedField(BYTE nPacked, int nIndex)
{
    switch (nIndex)
    {
    case 0:
        return (nPacked >> 7) & 1;
    case 1:
        return (nPacked >> 6) & 1;
    case 2:
        return (nPacked >> 5) & 1;
    case 3:
        return nPacked & 7;
    }
    return 0;
}

// A null pointer gets size 0, so every Has check fails and nothing is read.
CGifParser::CGifParser(const BYTE* pData, int nSize) : m_pData(pData), m_nSize(pData ? nSize : 0) {}

bool CGifParser::IsGif() const
{
    return Has(0, 3) && m_pData[0] == 0x47 && m_pData[1] == 0x49 && m_pData[2] == 0x46;
}

bool CGifParser::ReadHeader()
{
    if (!IsGif() || !Has(0, 13))
        return false;
    m_nWidth = Word(6);
    m_nHeight = Word(8);
    BYTE nPacked = m_pData[10];
    // Bit 7 of the packed byte says a global table exists; bits 0-2 give n, for 2^(n+1) entries of
    // 3 bytes: n = 7 gives 768 bytes and a first block at 781.
    m_nColorTableBytes = GifPackedField(nPacked, 0) ? 3 * (1 << (GifPackedField(nPacked, 3) + 1)) : 0;
    m_nParsePos = GetFirstBlockPos();
    return Has(0, GetFirstBlockPos());
}

GifBlockKind CGifParser::BlockKindAt(int nPos) const
{
    if (!Has(nPos, 1))
        return GifBlockUnknown;
    switch (m_pData[nPos])
    {
    case 0x21:
        if (!Has(nPos, 2))
            return GifBlockUnknown;
        switch (m_pData[nPos + 1])
        {
        case 0xFF:
            return GifBlockApplication;
        case 0xFE:
            return GifBlockComment;
        case 0xF9:
            return GifBlockGraphicControl;
        case 0x01:
            return GifBlockPlainText;
        }
        return GifBlockUnknown;
    case 0x2C:
        return GifBlockImage;
    case 0x3B:
        return GifBlockTrailer;
    }
    return GifBlockUnknown;
}

// Each sub-block is a length byte and that many bytes; the zero-length terminator is counted too,
// so 3,a,b,c,0 gives 5. The sum is kept in a long long so it cannot overflow before the size
// check.
int CGifParser::SubBlocksLength(int nPos) const
{
    long long nTotal = 0;
    for (;;)
    {
        if (!Has(nPos, 1))
            return -1;
        int nLen = m_pData[nPos];
        nTotal += nLen + 1;
        nPos += nLen + 1;
        if (nLen == 0)
            break;
        if (nTotal > m_nSize)
            return -1;
    }
    return (int)nTotal;
}

// Fixed parts come before the sub-blocks: 14 bytes for an application extension, 2 for a comment,
// 15 for plain text, and 11 plus any local colour table for an image; a graphic control extension
// counts as a fixed 8.
int CGifParser::BlockLengthAt(int nPos) const
{
    int nSub;
    switch (BlockKindAt(nPos))
    {
    case GifBlockApplication:
        if (!Has(nPos, 14) || (nSub = SubBlocksLength(nPos + 14)) < 0)
            return -1;
        return 14 + nSub;
    case GifBlockComment:
        if ((nSub = SubBlocksLength(nPos + 2)) < 0)
            return -1;
        return 2 + nSub;
    case GifBlockGraphicControl:
        return Has(nPos, 8) ? 8 : -1;
    case GifBlockPlainText:
        if (!Has(nPos, 15) || (nSub = SubBlocksLength(nPos + 15)) < 0)
            return -1;
        return 15 + nSub;
    case GifBlockImage: {
        if (!Has(nPos, 11))
            return -1;
        BYTE nPacked = m_pData[nPos + 9];
        int nTable = GifPackedField(nPacked, 0) ? 3 * (1 << (GifPackedField(nPacked, 3) + 1)) : 0;
        if (!Has(nPos + 11, nTable) || (nSub = SubBlocksLength(nPos + 11 + nTable)) < 0)
            return -1;
        return 11 + nTable + nSub;
    }
    case GifBlockTrailer:
        return 1;
    default:
        return -1;
    }
}

bool CGifParser::AdvanceBlock()
{
    int nLen = BlockLengthAt(m_nParsePos);
    // The whole length is checked before moving, so m_nParsePos never passes m_nSize.
    if (nLen <= 0 || !Has(m_nParsePos, nLen))
        return false;
    m_nParsePos += nLen;
    return true;
}

bool CGifParser::SkipToNextFrame()
{
    GifCutInfo cut;
    return CutNextFrame(cut);
}

// Application and comment blocks are skipped; only the first graphic control before an image sets
// nStart, delay and disposal (bits 2-4), while later ones stay inside the span unread.
bool CGifParser::CutNextFrame(GifCutInfo& cut)
{
    // Reset first, so a failed walk leaves nDelay at -1 and the other fields at 0.
    cut = GifCutInfo();
    m_bAtTrailer = false;
    bool bHaveControl = false;
    for (;;)
    {
        const int nPos = m_nParsePos;
        switch (BlockKindAt(nPos))
        {
        case GifBlockApplication:
        case GifBlockComment:
            if (!AdvanceBlock())
                return false;
            break;
        case GifBlockGraphicControl:
            if (!Has(nPos, 8))
                return false;
            if (!bHaveControl)
            {
                bHaveControl = true;
                cut.nStart = nPos;
                cut.nDelay = Word(nPos + 4);
                cut.nDisposal = (m_pData[nPos + 3] >> 2) & 7;
            }
            if (!AdvanceBlock())
                return false;
            break;
        case GifBlockImage:
        case GifBlockPlainText: {
            if (!Has(nPos, 10))
                return false;
            if (!bHaveControl)
                cut.nStart = nPos;
            // A plain-text frame keeps position and size at 0.
            if (BlockKindAt(nPos) == GifBlockImage)
            {
                cut.nLeft = Word(nPos + 1);
                cut.nTop = Word(nPos + 3);
                cut.nWidth = Word(nPos + 5);
                cut.nHeight = Word(nPos + 7);
            }
            if (!AdvanceBlock())
                return false;
            // A control at 781 (8 bytes) followed by a 131-byte image gives nLength 139.
            cut.nLength = m_nParsePos - cut.nStart;
            return true;
        }
        case GifBlockTrailer:
            m_bAtTrailer = !bHaveControl; // a control without its image is a fault
            return false;
        default:
            return false;
        }
    }
}

// pOut must hold FrameGifSize bytes: with a 781-byte head and nLength 139 that is 921, the trailer
// at index 920.
void CGifParser::CopyFrameGif(const GifCutInfo& cut, BYTE* pOut) const
{
    const int nHead = GetFirstBlockPos();
    memcpy(pOut, m_pData, nHead);
    memcpy(pOut + nHead, m_pData + cut.nStart, cut.nLength);
    pOut[nHead + cut.nLength] = 0x3B;
}

// ReadHeader also resets the parse position, so counting can be repeated; a frame cut short is not
// counted.
int CGifParser::CountFrames()
{
    if (!ReadHeader())
        return 0;
    int nFrames = 0;
    while (SkipToNextFrame())
        nFrames++;
    return nFrames;
}
