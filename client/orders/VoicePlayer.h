// CVoicePlayer: plays one AMR voice message through the wave-out device.
//
// Threads: the owner's (UI) thread calls Play, Stop and the destructor. Play
// starts a decode thread, which decodes the whole file ahead into one PCM
// buffer (signalling m_hDataReady after each 8 KiB and at its end), and a
// playback thread, which feeds the device from that buffer in 8 KiB chunks,
// at most 20 queued. The device's callback gives headers back
// (m_nFreeHeaders). m_cs guards the flags, counters and the PCM buffer; it is
// held only for short copies and never while the device is reset or closed
// (the device calls back under its own lock) nor while a thread is joined.
#pragma once

#include "mfc/Afx.h"
#include "mfc/SyncObjects.h"

#include <mmsystem.h>

class AMRFileDecoder;

// Results of CVoicePlayer::Play.
enum
{
    VOICE_PLAY_OK = 0,
    VOICE_PLAY_NO_DEVICE = 1, // the system has no wave-out device
};

class CVoicePlayer
{
public:
    CVoicePlayer();
    ~CVoicePlayer();
    CVoicePlayer(const CVoicePlayer&) = delete;
    CVoicePlayer& operator=(const CVoicePlayer&) = delete;

    // Stops what plays, then plays the file from its start; returns once the
    // first PCM is ready. pnDurationMs receives the file's length.
    int Play(const CString& strPath, UINT* pnDurationMs = nullptr);
    // Stops and joins both threads; the player is idle again.
    void Stop();
    // Stop, then lets go of the file (its mapping), so that it can be deleted.
    void CloseFile();

    static void CALLBACK WaveOutProc(HWAVEOUT hWaveOut, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1,
                                     DWORD_PTR dwParam2);

    // Longest PCM the player decodes: ten minutes of 8 kHz 16-bit mono.
    static const ULONGLONG MAX_PCM_BYTES = 10ULL * 60 * 16000;
    static const int WAVE_BUFFERS = 20;
    static const int WAVE_BUFFER_BYTES = 8192;

    // Test views (read under m_cs).
    UINT GetPlayedBytes();
    UINT GetDecodedBytes();
    int GetChunksWritten();
    bool IsIdle();
    // The playback thread has ended by itself (everything was played).
    bool IsPlaybackOver();

    HANDLE m_hPlaybackThread;
    HANDLE m_hDecodeThread;
    int m_nState; // 0 idle, 2 started
    HANDLE m_hDataReady;
    HWAVEOUT m_hWaveOut;
    UINT m_nPlayedBytes;
    BYTE* m_pWaveBlock; // WAVE_BUFFERS headers, then the buffers
    int m_nFreeHeaders;
    int m_nNextHeader;
    WAVEFORMATEX m_format;
    BYTE* m_pPcm;
    UINT m_nDecodedBytes;
    int m_bDecodeDone;
    int m_bPlaybackRun;
    int m_bDecodeRun;
    AMRFileDecoder* m_pReader; // owned
    CCriticalSection m_cs;
    // How the decode thread is started (CreateThread; tests make it fail).
    typedef HANDLE(WINAPI* PFN_CREATE_THREAD)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID,
                                              DWORD, LPDWORD);
    PFN_CREATE_THREAD m_pfnCreateDecodeThread;

private:
    void AllocWaveBlock();
    WAVEHDR* Header(int i) const;
    void CloseDevice();
    void RunDecode();
    void RunPlayback();
    static DWORD WINAPI DecodeThreadProc(LPVOID pParam);
    static DWORD WINAPI PlaybackThreadProc(LPVOID pParam);

    UINT m_nPcmCapacity; // bytes of m_pPcm
    int m_nChunksWritten;
};
