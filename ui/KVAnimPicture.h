// CKVAnimPicture: a static control that shows a picture file. An animated GIF
// plays on a thread of its own; anything else OleLoadPicture takes is shown
// still. Frames are composed in an off-screen canvas that WM_PAINT copies.
//
// Threads: the animation thread renders into the canvas under m_csCanvas and
// invalidates the window; the UI thread copies the canvas in OnPaint under the
// same lock. The thread sleeps on m_hStopEvent between frames; Stop signals
// it and waits until it has ended, so nothing it uses is freed under it.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/SyncObjects.h"

#include <ocidl.h>
#include <olectl.h>

#include <atomic>

class CGifParser;

struct GifFrameInfo
{
    IPicture* picture = nullptr;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1; // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
};

class CKVAnimPicture : public CStatic
{
    DECLARE_DYNAMIC(CKVAnimPicture)

public:
    CKVAnimPicture();
    ~CKVAnimPicture() override;

    // How long a frame stays: its delay when that is 5 hundredths or more,
    // else (also without a delay of its own) 100 ms.
    static DWORD FrameWaitMs(int nDelay);

    int Load(const CString& strPath);
    int LoadFromMemory(HGLOBAL hGlobal, DWORD dwSize);
    int Draw();
    void Stop();
    void Unload();

    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    COLORREF m_clrFill = 0xffffff;
    int m_bGif = 0;
    int m_nSourceSize = 0;
    int m_nParsePos = 0;
    int m_nColorTableBytes = 0;
    IPicture* m_pStill = nullptr;
    CList<GifFrameInfo> m_frames;
    std::atomic<int> m_nFrameIndex{0}; // the frame shown last; written by the animation thread while it plays
    HANDLE m_hAnimThread = nullptr;
    HANDLE m_hStopEvent = nullptr;
    std::atomic<int> m_bPlaying{0};
    std::atomic<int> m_bStopRequested{0};
    std::atomic<int> m_bCanvasReady{0};

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    int PrepareCanvas(int nWidth, int nHeight);
    int LoadStill(HGLOBAL hGlobal, DWORD dwSize, bool bConvertSize);
    // A GIF of its own for the next frame (header, colour table, frame, trailer); null at the end.
    HGLOBAL CutNextFrame(CGifParser& parser, GifFrameInfo& frame, DWORD& dwSize);
    void RunAnimation();
    static unsigned __stdcall AnimationThreadProc(void* pParam);
    void FillCanvas(int x, int y, int cx, int cy);
    bool RenderPicture(IPicture* pPicture, int x, int y, int cx, int cy);

    const BYTE* m_pData = nullptr; // the locked source while a load runs
    HDC m_hCanvasDC = nullptr;
    HBITMAP m_hCanvasBitmap = nullptr;
    HGDIOBJ m_hCanvasOld = nullptr;
    HDC m_hSavedDC = nullptr;
    HBITMAP m_hSavedBitmap = nullptr;
    HGDIOBJ m_hSavedOld = nullptr;
    CCriticalSection m_csCanvas;
};
