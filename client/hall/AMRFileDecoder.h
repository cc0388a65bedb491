// AMRFileDecoder: reads an AMR-NB voice message (storage format, magic
// "#!AMR\n") straight from a read-only mapping of its file and decodes it
// frame by frame into 8 kHz mono 16-bit PCM with opencore-amr. One frame is
// 20 ms: 160 samples, 320 bytes. Used by the voice player's decode thread
// only; not thread-safe.
#pragma once

#include "mfc/Afx.h"

#include <mmsystem.h>

class AMRFileDecoder
{
public:
    AMRFileDecoder();
    explicit AMRFileDecoder(const CString& strFileName);
    virtual ~AMRFileDecoder();
    AMRFileDecoder(const AMRFileDecoder&) = delete;
    AMRFileDecoder& operator=(const AMRFileDecoder&) = delete;

    // Maps another file; the same path (in any letter case) keeps the
    // current mapping.
    virtual void Open(const CString& strFileName);
    // Reads voice bytes held by the caller, who keeps them unchanged until
    // the next Open or the end of the reader; a mapped file is read through
    // the same view. Forgets the file name.
    void OpenView(const BYTE* pData, ULONGLONG nSize);
    virtual ULONGLONG GetDurationMs();
    virtual WAVEFORMATEX* GetFormat(WAVEFORMATEX* pFormat);
    virtual bool BeginDecode();
    // Decodes the next frame into pBuffer (320 bytes, may be null); 320, or
    // 0 at the end.
    virtual int DecodeFrame(BYTE* pBuffer);
    virtual bool IsEnd();
    virtual void EndDecode();
    virtual bool IsValid();
    virtual ULONGLONG GetPcmSize();
    virtual int GetFrameBytes();

    // Frames of the file by the payload table (cached).
    int CountFrames();
    // Payload bytes that follow a header of this frame type.
    static int PayloadBytes(int nFrameType);

    const BYTE* m_pData;   // the mapped view, or null
    ULONGLONG m_nSize;
    int m_nFrameCount;     // 0: not counted yet
    const BYTE* m_pReadPos;
    void* m_pDecoderState; // opencore's decoder, or null
    CString m_strFileName;

private:
    void Map(const CString& strFileName);
    void Attach(const BYTE* pData, ULONGLONG nSize, bool bMapped);
    void Unmap();

    bool m_bMappedView; // m_pData is a view of a file mapping, unmapped here
};
