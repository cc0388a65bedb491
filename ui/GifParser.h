// CGifParser: walks the blocks of a GIF in memory (87a and 89a layout) to
// count its frames and to find each frame's bytes. Every read is checked
// against the size: a short or corrupt file makes the walk stop, it never
// reads past the data. The frames are those that lie whole in the data
// before the walk stops: at the trailer, at the end of a file written
// without one (some encoders do), at a frame cut short or an unknown block.
#pragma once

#include <windows.h>

enum GifBlockKind
{
    GifBlockUnknown,
    GifBlockApplication,
    GifBlockComment,
    GifBlockGraphicControl,
    GifBlockPlainText,
    GifBlockImage,
    GifBlockTrailer
};

// One frame found by CutNextFrame: where its bytes lie in the source.
struct GifCutInfo
{
    int nStart = 0;  // at its graphic control extension, or at the image
    int nLength = 0; // up to the end of its image (or plain-text block)
    int nDelay = -1; // hundredths of a second; -1 without a graphic control extension
    int nDisposal = 0;
    int nLeft = 0;
    int nTop = 0;
    int nWidth = 0;
    int nHeight = 0;
};

// Bit 7 (index 0), 6 (1), 5 (2) or bits 0-2 (3) of a packed byte.
int GifPackedField(BYTE nPacked, int nIndex);

class CGifParser
{
public:
    CGifParser(const BYTE* pData, int nSize);

    // The header and logical screen descriptor (and the global colour table)
    // are all there and the data begins with "GIF".
    bool ReadHeader();
    bool IsGif() const;
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetColorTableBytes() const { return m_nColorTableBytes; }
    int GetFirstBlockPos() const { return 13 + m_nColorTableBytes; }

    // Number of whole frames from the first block until the walk stops; 0
    // without a sound header.
    int CountFrames();
    // From the parse position; false at the trailer or on any fault.
    bool SkipToNextFrame();
    bool CutNextFrame(GifCutInfo& cut);
    // A frame as a GIF of its own: the source's header, logical screen
    // descriptor and global colour table, the frame's bytes, the trailer.
    int FrameGifSize(const GifCutInfo& cut) const { return GetFirstBlockPos() + cut.nLength + 1; }
    void CopyFrameGif(const GifCutInfo& cut, BYTE* pOut) const;

    GifBlockKind BlockKindAt(int nPos) const;
    int SubBlocksLength(int nPos) const; // -1 when it runs past the data
    int BlockLengthAt(int nPos) const;   // <= 0: failure
    bool AdvanceBlock();

    int m_nParsePos = 0;
    bool m_bAtTrailer = false; // the last walk stopped at the trailer

private:
    bool Has(int nPos, int nCount) const
    {
        return nPos >= 0 && nCount >= 0 && (long long)nPos + nCount <= (long long)m_nSize;
    }
    int Word(int nPos) const { return m_pData[nPos] | (m_pData[nPos + 1] << 8); }

    const BYTE* m_pData;
    int m_nSize;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nColorTableBytes = 0;
};
