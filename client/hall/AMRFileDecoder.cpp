/*
 * Maps an AMR file (or takes bytes from the caller), checks its magic, counts its whole frames and
 * decodes them one by one to PCM. Open and OpenView reset everything; BeginDecode creates the
 * decoder state and rewinds to the first frame, DecodeFrame advances m_pReadPos until IsEnd, and
 * EndDecode frees the state. m_bMappedView decides whether Unmap releases the view, so bytes given
 * to OpenView are never unmapped here.
 */
#include "client/hall/AMRFileDecoder.h"

#include <opencore-amrnb/interf_dec.h>

#include <cstring>

namespace
{
const char g_szAmrMagic[] = "#!AMR\n";
const int AMR_MAGIC_BYTES = 6;
const int AMR_FRAME_SAMPLES = 160;
const int AMR_FRAME_BYTES = AMR_FRAME_SAMPLES * 2;
const int AMR_NO_DATA_TYPE = 15;
} // namespace

int AMRFileDecoder::PayloadBytes(int nFrameType)
{
    static const int s_payload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 0, 0, 0, 0, 0, 0, 0};
    return nFrameType >= 0 && nFrameType < 16 ? s_payload[nFrameType] : 0;
}

AMRFileDecoder::AMRFileDecoder()
    : m_pData(nullptr), m_nSize(0), m_nFrameCount(0), m_pReadPos(nullptr), m_pDecoderState(nullptr),
      m_bMappedView(false)
{
}

AMRFileDecoder::AMRFileDecoder(const CString& strFileName) : AMRFileDecoder()
{
    m_strFileName = strFileName;
    Map(strFileName);
}

AMRFileDecoder::~AMRFileDecoder()
{
    Unmap();
    EndDecode();
}

void AMRFileDecoder::Map(const CString& strFileName)
{
    HANDLE hFile = ::CreateFileW(strFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(hFile, &size) || size.QuadPart <= 0)
    {
        // An empty file cannot be mapped: nothing to read.
        ::CloseHandle(hFile);
        return;
    }
    // The file handle can be closed once the mapping exists, and the mapping handle once the view
    // exists: the view keeps both alive until UnmapViewOfFile.
    HANDLE hMapping = ::CreateFileMappingW(hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ::CloseHandle(hFile);
    if (!hMapping)
        return;
    const BYTE* pView = (const BYTE*)::MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, 0);
    ::CloseHandle(hMapping);
    if (!pView)
        return;
    Attach(pView, (ULONGLONG)size.QuadPart, true);
}

void AMRFileDecoder::Attach(const BYTE* pData, ULONGLONG nSize, bool bMapped)
{
    // Null or empty bytes leave the decoder empty, since every caller has unmapped or just
    // constructed it first.
    if (!pData || nSize == 0)
        return;
    m_pData = pData;
    m_nSize = nSize;
    m_pReadPos = m_pData;
    m_bMappedView = bMapped;
}

void AMRFileDecoder::Unmap()
{
    if (m_pData && m_bMappedView)
        ::UnmapViewOfFile(m_pData);
    m_bMappedView = false;
    m_pData = nullptr;
    m_pReadPos = nullptr;
    m_nSize = 0;
    m_nFrameCount = 0;
}

void AMRFileDecoder::Open(const CString& strFileName)
{
    // A path that matches without regard to case keeps both the current view and the decoder
    // state.
    if (!m_strFileName.IsEmpty() && strFileName.CompareNoCase(m_strFileName) == 0)
        return;
    Unmap();
    EndDecode();
    Map(strFileName);
    // Remember the file now mapped, so that opening it again keeps the view.
    m_strFileName = strFileName;
}

void AMRFileDecoder::OpenView(const BYTE* pData, ULONGLONG nSize)
{
    Unmap();
    EndDecode();
    m_strFileName.Empty();
    Attach(pData, nSize, false);
}

bool AMRFileDecoder::IsValid()
{
    return m_pData && m_nSize >= (ULONGLONG)AMR_MAGIC_BYTES &&
           std::memcmp(m_pData, g_szAmrMagic, AMR_MAGIC_BYTES) == 0;
}

int AMRFileDecoder::CountFrames()
{
    // A count of 0 is never cached, so a file with no whole frame is scanned again on each call.
    if (m_nFrameCount != 0 || !m_pData)
        return m_nFrameCount;
    // Only whole frames count: a last frame cut short by the end is dropped.
    ULONGLONG nPos = AMR_MAGIC_BYTES;
    int nCount = 0;
    while (nPos < m_nSize)
    {
        // The frame type sits in bits 3 to 6 of each frame's header byte, and PayloadBytes of data
        // follow that byte.
        int nType = (m_pData[nPos] >> 3) & 0x0f;
        ULONGLONG nNext = nPos + 1 + (ULONGLONG)PayloadBytes(nType);
        if (nNext > m_nSize)
            break;
        ++nCount;
        nPos = nNext;
    }
    m_nFrameCount = nCount;
    return nCount;
}

ULONGLONG AMRFileDecoder::GetDurationMs()
{
    // Each frame is 20 ms: 50 frames give 1000.
    return IsValid() ? 20ULL * (ULONGLONG)CountFrames() : 0;
}

WAVEFORMATEX* AMRFileDecoder::GetFormat(WAVEFORMATEX* pFormat)
{
    if (!pFormat)
        return nullptr;
    pFormat->wFormatTag = WAVE_FORMAT_PCM;
    pFormat->nChannels = 1;
    pFormat->nSamplesPerSec = 8000;
    // 8000 samples per second at 2 bytes each.
    pFormat->nAvgBytesPerSec = 16000;
    pFormat->nBlockAlign = 2;
    pFormat->wBitsPerSample = 16;
    pFormat->cbSize = 0;
    return pFormat;
}

bool AMRFileDecoder::BeginDecode()
{
    if (!IsValid())
        return false;
    // Ends any earlier decoder, so a second BeginDecode restarts at the first frame without
    // leaking a state.
    EndDecode();
    m_pDecoderState = Decoder_Interface_init();
    if (!m_pDecoderState)
        return false;
    m_pReadPos = m_pData + AMR_MAGIC_BYTES;
    return true;
}

bool AMRFileDecoder::IsEnd()
{
    return !m_pData || !m_pReadPos || m_pReadPos >= m_pData + m_nSize;
}

int AMRFileDecoder::DecodeFrame(BYTE* pBuffer)
{
    if (IsEnd() || !m_pDecoderState)
        return 0;
    const BYTE* pEnd = m_pData + m_nSize;
    int nType = (m_pReadPos[0] >> 3) & 0x0f;
    int nPayload = PayloadBytes(nType);
    if ((ULONGLONG)(pEnd - m_pReadPos) < (ULONGLONG)(1 + nPayload))
    {
        // A last frame cut short: never read past the view.
        m_pReadPos = pEnd;
        return 0;
    }
    // The largest payload in the table plus its header byte is 32 bytes, so every frame fits.
    BYTE frame[32] = {};
    std::memcpy(frame, m_pReadPos, (size_t)(1 + nPayload));
    m_pReadPos += 1 + nPayload;
    // Types 9 to 14 carry nothing this decoder knows: decode them as no data
    // (the previous frame's mode), as type 15.
    if (nType >= 9 && nType <= 14)
        frame[0] = (BYTE)((AMR_NO_DATA_TYPE << 3) | (frame[0] & 0x04));

    short samples[AMR_FRAME_SAMPLES] = {};
    // The library unpacks the storage-format frame, keeps the mode of the
    // last frame for no-data frames and applies decoder homing.
    Decoder_Interface_Decode(m_pDecoderState, frame, samples, 0);
    if (pBuffer)
        std::memcpy(pBuffer, samples, AMR_FRAME_BYTES);
    return AMR_FRAME_BYTES;
}

void AMRFileDecoder::EndDecode()
{
    if (m_pDecoderState)
        Decoder_Interface_exit(m_pDecoderState);
    m_pDecoderState = nullptr;
}

ULONGLONG AMRFileDecoder::GetPcmSize()
{
    // 320 bytes per frame: 50 frames give 16000 bytes, one second at the rate GetFormat reports.
    return (ULONGLONG)GetFrameBytes() * (ULONGLONG)CountFrames();
}

int AMRFileDecoder::GetFrameBytes()
{
    return AMR_FRAME_BYTES;
}
