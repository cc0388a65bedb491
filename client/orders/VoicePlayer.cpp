/*
 * Plays one decoded file through the wave-out device, using two worker threads that share one PCM
 * buffer. Play sizes the buffer from the reader's PCM size, starts the decode thread and waits on
 * m_hDataReady until the first chunk is ready or decoding has ended, then starts the playback
 * thread. The decode thread appends frames and raises m_nDecodedBytes. The playback thread copies
 * from m_nPlayedBytes up to that count into a ring of WAVE_BUFFERS headers, and WaveOutProc gives
 * each header back when the device is done with it. Stop clears the run flags, joins playback
 * before decode, then frees the buffer and closes the device.
 */
#include "client/orders/VoicePlayer.h"
#include "client/orders/AMRFileDecoder.h"

#include <cstring>

// Every header starts free. The event is auto-reset (second argument FALSE), so each wait in Play
// consumes one signal.
CVoicePlayer::CVoicePlayer()
    : m_hPlaybackThread(nullptr), m_hDecodeThread(nullptr), m_nState(0), m_hDataReady(nullptr),
      m_hWaveOut(nullptr), m_nPlayedBytes(0), m_pWaveBlock(nullptr), m_nFreeHeaders(WAVE_BUFFERS),
      m_nNextHeader(0), m_format(), m_pPcm(nullptr), m_nDecodedBytes(0), m_bDecodeDone(0), m_bPlaybackRun(0),
      m_bDecodeRun(0), m_pReader(nullptr), m_pfnCreateDecodeThread(::CreateThread), m_nPcmCapacity(0),
      m_nChunksWritten(0)
{
    AllocWaveBlock();
    m_hDataReady = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // An empty reader; Play opens the file into it.
    m_pReader = new AMRFileDecoder;
}

CVoicePlayer::~CVoicePlayer()
{
    // Stop joins both threads first, so neither still touches the wave block or the reader when
    // they are freed.
    Stop();
    if (m_pWaveBlock)
        ::HeapFree(::GetProcessHeap(), 0, m_pWaveBlock);
    if (m_hDataReady)
        ::CloseHandle(m_hDataReady);
    delete m_pReader;
}

void CVoicePlayer::AllocWaveBlock()
{
    // One block holds every header followed by every buffer: 20 * (sizeof(WAVEHDR) + 8192) bytes.
    // Zeroing it leaves each header's dwFlags at 0, so no header counts as prepared.
    SIZE_T nBytes = (SIZE_T)WAVE_BUFFERS * (sizeof(WAVEHDR) + WAVE_BUFFER_BYTES);
    m_pWaveBlock = (BYTE*)::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, nBytes);
    // On failure m_pWaveBlock stays null; Header then returns null and the playback loop never
    // writes.
    if (!m_pWaveBlock)
        return;
    BYTE* pBuffers = m_pWaveBlock + WAVE_BUFFERS * sizeof(WAVEHDR);
    for (int i = 0; i < WAVE_BUFFERS; ++i)
    {
        WAVEHDR* pHeader = Header(i);
        // Buffer i starts i * 8192 bytes past the headers; for example, header 2 points 16384
        // bytes in.
        pHeader->lpData = (LPSTR)(pBuffers + (SIZE_T)i * WAVE_BUFFER_BYTES);
        pHeader->dwBufferLength = WAVE_BUFFER_BYTES;
    }
}

WAVEHDR* CVoicePlayer::Header(int i) const
{
    // Header i sits i * sizeof(WAVEHDR) bytes from the block start; callers keep i in
    // 0..WAVE_BUFFERS-1.
    return m_pWaveBlock ? (WAVEHDR*)(m_pWaveBlock + (SIZE_T)i * sizeof(WAVEHDR)) : nullptr;
}

int CVoicePlayer::Play(const CString& strPath, UINT* pnDurationMs)
{
    // A previous session, seen through its state or a thread handle still held, is torn down first
    // so that none of its threads or buffers carry over.
    if (m_nState != 0 || m_hPlaybackThread || m_hDecodeThread)
    {
        m_nState = 0;
        Stop();
    }
    if (!m_pReader)
        m_pReader = new AMRFileDecoder(strPath);
    else
        m_pReader->Open(strPath);
    if (pnDurationMs)
        *pnDurationMs = (UINT)m_pReader->GetDurationMs();
    if (::waveOutGetNumDevs() == 0)
        return VOICE_PLAY_NO_DEVICE;

    // The size is capped. For example, 15 minutes at 16000 bytes per second is 14,400,000 bytes,
    // which is cut to 9,600,000, so only the first ten minutes are decoded.
    ULONGLONG nPcm = m_pReader->GetPcmSize();
    if (nPcm > MAX_PCM_BYTES)
        nPcm = MAX_PCM_BYTES;
    {
        CSingleLock lock(&m_cs);
        m_pReader->GetFormat(&m_format);
        // At least one byte is allocated. With a PCM size of 0 the capacity stays 0, so the decode
        // thread's first frame fails the capacity check and decoding ends.
        m_pPcm = (BYTE*)::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)(nPcm ? nPcm : 1));
        m_nPcmCapacity = m_pPcm ? (UINT)nPcm : 0;
        m_nDecodedBytes = 0;
        m_nPlayedBytes = 0;
        m_bDecodeDone = 0;
        m_nChunksWritten = 0;
    }
    ::ResetEvent(m_hDataReady);
    if (!m_hDecodeThread)
    {
        m_bDecodeRun = 1;
        m_hDecodeThread =
            m_pfnCreateDecodeThread(nullptr, 0, DecodeThreadProc, this, CREATE_SUSPENDED, nullptr);
        if (m_hDecodeThread)
            ::ResumeThread(m_hDecodeThread);
        else
        {
            // Nothing will be decoded: the playback thread finds nothing to
            // play and ends, as after a file that is not AMR.
            CSingleLock lock(&m_cs);
            m_bDecodeDone = 1;
            ::SetEvent(m_hDataReady);
        }
    }
    ::WaitForSingleObject(m_hDataReady, INFINITE);
    if (!m_hPlaybackThread)
    {
        m_bPlaybackRun = 1;
        m_hPlaybackThread = ::CreateThread(nullptr, 0, PlaybackThreadProc, this, CREATE_SUSPENDED, nullptr);
        if (m_hPlaybackThread)
            ::ResumeThread(m_hPlaybackThread);
    }
    // State 2 marks a started session; IsIdle and the next Play read it.
    m_nState = 2;
    return VOICE_PLAY_OK;
}

void CVoicePlayer::Stop()
{
    // Playback is joined first because it reads m_pPcm and may close the device, so both must
    // outlive it.
    if (m_hPlaybackThread)
    {
        {
            // Written under the lock because the thread reads it under the lock.
            CSingleLock lock(&m_cs);
            m_bPlaybackRun = 0;
        }
        ::WaitForSingleObject(m_hPlaybackThread, INFINITE);
        ::CloseHandle(m_hPlaybackThread);
        m_hPlaybackThread = nullptr;
    }
    if (m_hDecodeThread)
    {
        {
            CSingleLock lock(&m_cs);
            // The decode thread reads this flag after each frame, so the join waits for at most
            // one more frame and its 1 ms sleep.
            m_bDecodeRun = 0;
        }
        ::WaitForSingleObject(m_hDecodeThread, INFINITE);
        ::CloseHandle(m_hDecodeThread);
        m_hDecodeThread = nullptr;
    }
    {
        // With both threads gone, the buffer and the format are reset without racing a reader.
        CSingleLock lock(&m_cs);
        if (m_pPcm)
            ::HeapFree(::GetProcessHeap(), 0, m_pPcm);
        m_pPcm = nullptr;
        m_nPcmCapacity = 0;
        std::memset(&m_format, 0, sizeof(m_format));
        m_nDecodedBytes = 0;
        m_bDecodeDone = 0;
    }
    // Returns at once if the playback thread has already closed the device.
    CloseDevice();
    // Once the device is closed no callback changes m_nFreeHeaders, so every header is marked free
    // again here.
    m_nFreeHeaders = WAVE_BUFFERS;
    m_nNextHeader = 0;
    m_nPlayedBytes = 0;
    m_nState = 0;
}

void CVoicePlayer::CloseFile()
{
    // Stopped first because the decode thread uses the reader.
    Stop();
    delete m_pReader;
    // A fresh empty reader, so a later Play can Open into it.
    m_pReader = new AMRFileDecoder;
}

// Both threads have ended, or only the playback thread calls this.
void CVoicePlayer::CloseDevice()
{
    if (!m_hWaveOut)
        return;
    ::waveOutReset(m_hWaveOut);
    // After the reset no buffer is queued any more, so each prepared header is unprepared before
    // the handle closes.
    for (int i = 0; i < WAVE_BUFFERS && m_pWaveBlock; ++i)
    {
        WAVEHDR* pHeader = Header(i);
        if (pHeader->dwFlags & WHDR_PREPARED)
            ::waveOutUnprepareHeader(m_hWaveOut, pHeader, sizeof(WAVEHDR));
    }
    ::waveOutClose(m_hWaveOut);
    // Null tells the playback loop and later calls that no device is open.
    m_hWaveOut = nullptr;
}

void CALLBACK CVoicePlayer::WaveOutProc(HWAVEOUT /*hWaveOut*/, UINT uMsg, DWORD_PTR dwInstance,
                                        DWORD_PTR /*dwParam1*/, DWORD_PTR /*dwParam2*/)
{
    // Only WOM_DONE frees a header; open and close notices are ignored.
    if (uMsg != WOM_DONE)
        return;
    CVoicePlayer* pThis = (CVoicePlayer*)dwInstance;
    CSingleLock lock(&pThis->m_cs);
    // Runs on the device's thread; the lock orders it against the playback thread's reads and
    // decrement.
    ++pThis->m_nFreeHeaders;
}

DWORD WINAPI CVoicePlayer::DecodeThreadProc(LPVOID pParam)
{
    ((CVoicePlayer*)pParam)->RunDecode();
    return 0;
}

DWORD WINAPI CVoicePlayer::PlaybackThreadProc(LPVOID pParam)
{
    ((CVoicePlayer*)pParam)->RunPlayback();
    return 0;
}

void CVoicePlayer::RunDecode()
{
    BYTE* pFrame = nullptr;
    // No reader, an invalid file or a failed BeginDecode skip to marking decoding done, so Play's
    // wait still returns.
    if (m_pReader && m_pReader->IsValid() && m_pReader->BeginDecode())
    {
        int nFrameBytes = m_pReader->GetFrameBytes();
        pFrame = (BYTE*)::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)nFrameBytes);
        if (pFrame && !m_pReader->IsEnd())
        {
            int nSum = 0;
            for (;;)
            {
                // A negative count ends the loop; a count of 0 stores nothing and the loop goes
                // on.
                int nBytes = m_pReader->DecodeFrame(pFrame);
                int bRun;
                {
                    CSingleLock lock(&m_cs);
                    // The buffer holds at most MAX_PCM_BYTES: what lies beyond is not decoded.
                    if (nBytes > 0 && m_pPcm && (ULONGLONG)m_nDecodedBytes + nBytes <= m_nPcmCapacity)
                    {
                        std::memcpy(m_pPcm + m_nDecodedBytes, pFrame, (size_t)nBytes);
                        m_nDecodedBytes += (UINT)nBytes;
                    }
                    else if (nBytes > 0)
                        nBytes = -1;
                    // The run flag is read in the same locked step that stores the frame.
                    bRun = m_bDecodeRun;
                }
                if (nBytes < 0)
                    break;
                nSum += nBytes;
                // Signals once more than 8192 bytes have built up. For example, with 320-byte
                // frames the 26th frame (8320 bytes) signals, and the count then restarts from 0.
                if (nSum > WAVE_BUFFER_BYTES)
                {
                    ::SetEvent(m_hDataReady);
                    nSum = 0;
                }
                ::Sleep(1);
                // IsEnd is checked after the frame has been stored, so the last frame is kept.
                if (m_pReader->IsEnd() || !bRun)
                    break;
            }
            if (nSum != 0)
                ::SetEvent(m_hDataReady);
        }
    }
    {
        CSingleLock lock(&m_cs);
        // Set on every exit path, including failures, so playback can tell a final short tail from
        // a pause in decoding.
        m_bDecodeDone = 1;
    }
    if (m_pReader)
        m_pReader->EndDecode();
    if (pFrame)
        ::HeapFree(::GetProcessHeap(), 0, pFrame);
    ::SetEvent(m_hDataReady); // Play never waits for a thread that has ended
}

void CVoicePlayer::RunPlayback()
{
    // Polls every 10 ms and writes at most one chunk per pass.
    for (;;)
    {
        ::Sleep(10);
        int bRun;
        {
            CSingleLock lock(&m_cs);
            bRun = m_bPlaybackRun;
        }
        // On a stop request this thread closes the device itself before Stop's join returns.
        if (!bRun)
        {
            CloseDevice();
            return;
        }
        if (!m_hWaveOut)
        {
            WAVEFORMATEX format;
            {
                CSingleLock lock(&m_cs);
                // Play filled the format before starting this thread; the copy is taken under the
                // lock.
                format = m_format;
            }
            HWAVEOUT hWaveOut = nullptr;
            // If opening fails, the loop retries every 10 ms until it is stopped.
            if (::waveOutOpen(&hWaveOut, WAVE_MAPPER, &format, (DWORD_PTR)WaveOutProc, (DWORD_PTR)this,
                              CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
                continue;
            m_hWaveOut = hWaveOut;
        }
        int nFree;
        {
            CSingleLock lock(&m_cs);
            nFree = m_nFreeHeaders;
        }
        // With every header queued, the loop waits for WOM_DONE to give one back.
        if (nFree <= 0 || !m_pWaveBlock)
            continue;
        WAVEHDR* pHeader = Header(m_nNextHeader);
        // The header about to be reused may still be prepared from its previous chunk, so it is
        // unprepared before being refilled.
        if (pHeader->dwFlags & WHDR_PREPARED)
            ::waveOutUnprepareHeader(m_hWaveOut, pHeader, sizeof(WAVEHDR));

        int bDone;
        UINT nDecoded, nPlayed;
        {
            CSingleLock lock(&m_cs);
            bDone = m_bDecodeDone;
            nDecoded = m_nDecodedBytes;
            nPlayed = m_nPlayedBytes;
            nFree = m_nFreeHeaders;
        }
        // Playback never copies past m_nDecodedBytes, so this unsigned difference does not wrap.
        UINT nAvailable = nDecoded - nPlayed;
        UINT nChunk = WAVE_BUFFER_BYTES;
        // Less than a full chunk: wait while decoding goes on, otherwise play the tail. For
        // example, 3000 bytes left after decoding ends go out as one 3000-byte chunk.
        if (nAvailable < (UINT)WAVE_BUFFER_BYTES)
        {
            if (!bDone)
                continue;
            // Nothing is left and decoding is done, but the thread ends only when every header is
            // back, so the last chunks play out.
            if (nAvailable == 0)
            {
                if (nFree < WAVE_BUFFERS)
                    continue; // buffers still queued at the device
                CloseDevice();
                return;
            }
            nChunk = nAvailable;
        }
        {
            CSingleLock lock(&m_cs);
            // The copy is taken under the lock because the decode thread keeps writing m_pPcm.
            std::memcpy(pHeader->lpData, m_pPcm + m_nPlayedBytes, nChunk);
            m_nPlayedBytes += nChunk;
            ++m_nChunksWritten;
        }
        pHeader->dwBufferLength = nChunk;
        // Flags are cleared so the prepare below starts from a fresh header.
        pHeader->dwFlags = 0;
        ::waveOutPrepareHeader(m_hWaveOut, pHeader, sizeof(WAVEHDR));
        {
            CSingleLock lock(&m_cs);
            // The header is counted as queued before the write, so a WOM_DONE that arrives at once
            // cannot push the count above WAVE_BUFFERS.
            --m_nFreeHeaders;
        }
        if (::waveOutWrite(m_hWaveOut, pHeader, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        {
            CSingleLock lock(&m_cs);
            ++m_nFreeHeaders; // never queued: no WOM_DONE will give it back
        }
        // The ring advances even after a failed write; that header was already given back above.
        m_nNextHeader = (m_nNextHeader + 1) % WAVE_BUFFERS;
    }
}

UINT CVoicePlayer::GetPlayedBytes()
{
    CSingleLock lock(&m_cs);
    return m_nPlayedBytes;
}

UINT CVoicePlayer::GetDecodedBytes()
{
    CSingleLock lock(&m_cs);
    return m_nDecodedBytes;
}

int CVoicePlayer::GetChunksWritten()
{
    CSingleLock lock(&m_cs);
    return m_nChunksWritten;
}

bool CVoicePlayer::IsIdle()
{
    // All three must hold: the state is 0 and Stop has released both handles.
    return m_nState == 0 && !m_hPlaybackThread && !m_hDecodeThread;
}

bool CVoicePlayer::IsPlaybackOver()
{
    // A zero-timeout wait tests without blocking whether the thread has ended. It is false when no
    // thread was started or when Stop has already joined it.
    return m_hPlaybackThread && ::WaitForSingleObject(m_hPlaybackThread, 0) == WAIT_OBJECT_0;
}
