/*
 * Shows a picture file in a static control by drawing it into an off-screen memory DC, the canvas,
 * which OnPaint copies to the window. Load reads a file into global memory and hands it to
 * LoadFromMemory. That either decodes the data as one still IPicture or, for a GIF with several
 * frames, cuts each frame into a GIF of its own and decodes those into m_frames. PrepareCanvas
 * must succeed before Draw does anything; Draw then renders the still once or starts a thread that
 * runs RunAnimation over the frames. Unload stops that thread before freeing pictures and GDI
 * objects, and every load begins with it.
 */
#include "ui/KVAnimPicture.h"

#include "ui/GifParser.h"

#include <process.h>

IMPLEMENT_DYNAMIC(CKVAnimPicture, CStatic)

BEGIN_MESSAGE_MAP(CKVAnimPicture, CStatic)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKVAnimPicture::CKVAnimPicture()
{
    // Manual reset and initially clear: Stop sets it to cut short the thread's wait between
    // frames, and clears it again once the thread has ended.
    m_hStopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CKVAnimPicture::~CKVAnimPicture()
{
    // Unload runs Stop, which signals the event and joins the thread, so the event is closed only
    // after nothing waits on it.
    Unload();
    if (m_hStopEvent)
        ::CloseHandle(m_hStopEvent);
    m_frames.RemoveAll();
}

DWORD CKVAnimPicture::FrameWaitMs(int nDelay)
{
    // Delays are in hundredths of a second: a delay of 8 waits 80 ms, while 3, 0 or the -1 of a
    // frame without a delay all wait 100 ms.
    return nDelay >= 5 ? (DWORD)nDelay * 10 : 100;
}

int CKVAnimPicture::Load(const CString& strPath)
{
    HANDLE hFile = ::CreateFileW(strPath.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        Unload(); // a failed load leaves the control empty
        return 0;
    }
    // An empty file or a failed size query gets no buffer and ends as an unloaded control
    // returning 0.
    DWORD dwSize = ::GetFileSize(hFile, nullptr);
    int nResult = 0;
    HGLOBAL hGlobal =
        dwSize != INVALID_FILE_SIZE && dwSize > 0 ? ::GlobalAlloc(GMEM_MOVEABLE, dwSize) : nullptr;
    if (!hGlobal)
        Unload();
    else
    {
        void* pBuffer = ::GlobalLock(hGlobal);
        DWORD dwRead = 0;
        // The read counts only when every byte arrived; a short read unloads instead of decoding
        // part of the file.
        BOOL bRead = pBuffer && ::ReadFile(hFile, pBuffer, dwSize, &dwRead, nullptr) && dwRead == dwSize;
        if (pBuffer)
            ::GlobalUnlock(hGlobal);
        // The buffer is freed here whatever LoadFromMemory returned, so it is used only while the
        // load runs.
        if (bRead)
            nResult = LoadFromMemory(hGlobal, dwSize);
        else
            Unload();
        ::GlobalFree(hGlobal);
    }
    ::CloseHandle(hFile);
    return nResult;
}

int CKVAnimPicture::LoadFromMemory(HGLOBAL hGlobal, DWORD dwSize)
{
    // Any earlier picture, canvas and animation thread go first, so a failed load leaves the
    // control empty rather than showing the old picture.
    Unload();
    m_pData = (const BYTE*)::GlobalLock(hGlobal);
    if (!m_pData)
        return 0;
    m_nSourceSize = (int)dwSize;
    // The parser reads straight from the locked block; m_pData stays set only until each branch
    // unlocks it.
    CGifParser parser(m_pData, m_nSourceSize);
    if (!parser.IsGif())
    {
        ::GlobalUnlock(hGlobal);
        m_pData = nullptr;
        // Not a GIF: OleLoadPicture decides, and bConvertSize true takes the pixel size from the
        // picture itself because there is no parser size.
        if (!LoadStill(hGlobal, dwSize, true))
        {
            Unload();
            return 0;
        }
        if (!PrepareCanvas(m_nPictureWidth, m_nPictureHeight))
        {
            Unload();
            return 0;
        }
        return 1;
    }

    m_bGif = 1;
    // the whole frames; a GIF without one keeps nothing
    int nFrames = parser.CountFrames();
    // A GIF's size is the one the parser reports for the whole image, not a frame's; the canvas
    // and every frame offset use it.
    m_nPictureWidth = parser.GetWidth();
    m_nPictureHeight = parser.GetHeight();
    m_nColorTableBytes = parser.GetColorTableBytes();
    int nResult = 0;
    if (nFrames == 1)
    {
        // A file cut short after its frame: the frame alone, with a trailer,
        // when the decoder refuses the whole data.
        GifFrameInfo frame;
        DWORD dwFrameSize = 0;
        parser.m_nParsePos = parser.GetFirstBlockPos();
        HGLOBAL hFrame = CutNextFrame(parser, frame, dwFrameSize);
        ::GlobalUnlock(hGlobal);
        m_pData = nullptr;
        // The whole data is tried first; the cut-out frame is only a second attempt.
        nResult = LoadStill(hGlobal, dwSize, false);
        if (!nResult && hFrame)
            nResult = LoadStill(hFrame, dwFrameSize, false);
        if (hFrame)
            ::GlobalFree(hFrame);
    }
    else if (nFrames > 1)
    {
        parser.m_nParsePos = parser.GetFirstBlockPos();
        for (;;)
        {
            GifFrameInfo frame;
            DWORD dwFrameSize = 0;
            // Each call moves parser.m_nParsePos past one frame; a null return ends the loop, both
            // at the end of the data and when the frame block cannot be allocated.
            HGLOBAL hFrame = CutNextFrame(parser, frame, dwFrameSize);
            if (!hFrame)
                break;
            IStream* pStream = nullptr;
            // TRUE hands the block to the stream, so releasing the stream below frees it; only
            // this failure path frees it by hand.
            if (FAILED(::CreateStreamOnHGlobal(hFrame, TRUE, &pStream)))
            {
                ::GlobalFree(hFrame);
                continue;
            }
            HRESULT hr =
                ::OleLoadPicture(pStream, (LONG)dwFrameSize, FALSE, IID_IPicture, (void**)&frame.picture);
            pStream->Release();
            // A frame that does not decode is dropped, so m_frames can hold fewer entries than
            // CountFrames reported.
            if (SUCCEEDED(hr) && frame.picture)
                m_frames.AddTail(frame);
        }
        m_nParsePos = parser.m_nParsePos;
        ::GlobalUnlock(hGlobal);
        m_pData = nullptr;
        nResult = m_frames.IsEmpty() ? 0 : 1;
    }
    else
    {
        ::GlobalUnlock(hGlobal);
        m_pData = nullptr;
    }
    // With nFrames 0, nResult stays 0 and the control is unloaded.
    if (!nResult || !PrepareCanvas(m_nPictureWidth, m_nPictureHeight))
    {
        Unload();
        return 0;
    }
    return 1;
}

int CKVAnimPicture::LoadStill(HGLOBAL hGlobal, DWORD dwSize, bool bConvertSize)
{
    IStream* pStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hGlobal, FALSE, &pStream)))
        return 0;
    // The stream does not own hGlobal (FALSE above), so the caller keeps and frees it.
    HRESULT hr = ::OleLoadPicture(pStream, (LONG)dwSize, FALSE, IID_IPicture, (void**)&m_pStill);
    pStream->Release();
    if (FAILED(hr) || !m_pStill)
    {
        m_pStill = nullptr;
        return 0;
    }
    if (bConvertSize)
    {
        OLE_XSIZE_HIMETRIC hmWidth = 0;
        OLE_YSIZE_HIMETRIC hmHeight = 0;
        m_pStill->get_Width(&hmWidth);
        m_pStill->get_Height(&hmHeight);
        HDC hDC = ::GetDC(m_hWnd);
        // HIMETRIC units are hundredths of a millimetre, 2540 to the inch: a width of 2646 at 96
        // dots per inch gives MulDiv(2646, 96, 2540) = 100 pixels.
        m_nPictureWidth = ::MulDiv(hmWidth, ::GetDeviceCaps(hDC, LOGPIXELSX), 2540);
        m_nPictureHeight = ::MulDiv(hmHeight, ::GetDeviceCaps(hDC, LOGPIXELSY), 2540);
        ::ReleaseDC(m_hWnd, hDC);
    }
    return 1;
}

HGLOBAL CKVAnimPicture::CutNextFrame(CGifParser& parser, GifFrameInfo& frame, DWORD& dwSize)
{
    GifCutInfo cut;
    if (!parser.CutNextFrame(cut))
        return nullptr;
    dwSize = (DWORD)parser.FrameGifSize(cut);
    HGLOBAL hFrame = ::GlobalAlloc(GMEM_FIXED, dwSize);
    if (!hFrame)
        return nullptr;
    parser.CopyFrameGif(cut, (BYTE*)hFrame); // a fixed block is its own pointer
    frame.width = cut.nWidth;
    frame.height = cut.nHeight;
    frame.left = cut.nLeft;
    frame.top = cut.nTop;
    frame.delay = cut.nDelay;
    frame.disposal = cut.nDisposal;
    return hFrame;
}

int CKVAnimPicture::PrepareCanvas(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    if (::IsWindow(m_hWnd))
        SetWindowPos((HWND) nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC hWindowDC = ::GetDC(m_hWnd);
    CSingleLock lock(&m_csCanvas, TRUE);
    m_hCanvasDC = ::CreateCompatibleDC(hWindowDC);
    // The bitmap is made compatible with the window DC, not the new memory DC, whose default
    // bitmap is monochrome; it is created only when the memory DC exists.
    m_hCanvasBitmap = m_hCanvasDC ? ::CreateCompatibleBitmap(hWindowDC, nWidth, nHeight) : nullptr;
    if (!m_hCanvasBitmap)
    {
        if (m_hCanvasDC)
            ::DeleteDC(m_hCanvasDC);
        m_hCanvasDC = nullptr;
        ::ReleaseDC(m_hWnd, hWindowDC);
        return 0;
    }
    // The old bitmap is kept so Unload can select it back before deleting the canvas bitmap, which
    // GDI will not delete while it is selected.
    m_hCanvasOld = ::SelectObject(m_hCanvasDC, m_hCanvasBitmap);
    m_clrFill = ::GetSysColor(COLOR_BTNFACE);
    RECT rc = {0, 0, nWidth, nHeight};
    ::FillRect(m_hCanvasDC, &rc, (HBRUSH)5);
    ::ReleaseDC(m_hWnd, hWindowDC);
    // Set last, only once the canvas exists; Draw refuses to run until then.
    m_bCanvasReady = 1;
    return 1;
}

bool CKVAnimPicture::RenderPicture(IPicture* pPicture, int x, int y, int cx, int cy)
{
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    pPicture->get_Width(&hmWidth);
    pPicture->get_Height(&hmHeight);
    // The lock keeps Unload from freeing the canvas, and OnPaint from reading it, during the
    // render; a null canvas means there is nothing to draw into.
    CSingleLock lock(&m_csCanvas, TRUE);
    if (!m_hCanvasDC)
        return false;
    // The source starts at hmHeight with a negative height because HIMETRIC's y axis runs upward;
    // without the flip the picture would render upside down.
    return SUCCEEDED(pPicture->Render(m_hCanvasDC, x, y, cx, cy, 0, hmHeight, hmWidth, -hmHeight, nullptr));
}

void CKVAnimPicture::FillCanvas(int x, int y, int cx, int cy)
{
    CSingleLock lock(&m_csCanvas, TRUE);
    if (!m_hCanvasDC)
        return;
    // Fills with m_clrFill; RunAnimation uses this to clear a frame's area and the whole canvas at
    // the end of each pass.
    HBRUSH hBrush = ::CreateSolidBrush(m_clrFill);
    RECT rc = {x, y, x + cx, y + cy};
    ::FillRect(m_hCanvasDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

int CKVAnimPicture::Draw()
{
    if (!m_bCanvasReady)
        return 0;
    // More than one frame plays on a thread; Draw returns 0 in that case even when the thread
    // starts.
    if (m_frames.GetCount() > 1)
    {
        // A running animation is not started twice; Stop clears m_hAnimThread so a later Draw can
        // start it again.
        if (m_hAnimThread)
            return 0; // already playing
        unsigned nThreadId = 0;
        // Created suspended so that m_hAnimThread holds the handle before the thread runs, since
        // Stop waits on that handle.
        m_hAnimThread =
            (HANDLE)_beginthreadex(nullptr, 0, AnimationThreadProc, this, CREATE_SUSPENDED, &nThreadId);
        if (m_hAnimThread)
            ::ResumeThread(m_hAnimThread);
        return 0;
    }
    if (!m_pStill)
        return 0;
    if (!RenderPicture(m_pStill, 0, 0, m_nPictureWidth, m_nPictureHeight))
        return 0;
    if (::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return 1;
}

unsigned __stdcall CKVAnimPicture::AnimationThreadProc(void* pParam)
{
    CKVAnimPicture* pThis = (CKVAnimPicture*)pParam;
    pThis->m_bPlaying = 1;
    pThis->RunAnimation();
    pThis->m_bPlaying = 0;
    return 0;
}

void CKVAnimPicture::RunAnimation()
{
    // m_nFrameIndex survives Stop, so a restart resumes after the last frame shown; an index past
    // the end starts again at 0.
    const int nCount = m_frames.GetCount();
    if (m_nFrameIndex >= nCount)
        m_nFrameIndex = 0;
    while (!m_bStopRequested)
    {
        POSITION pos = m_frames.FindIndex(m_nFrameIndex);
        GifFrameInfo& frame = m_frames.GetAt(pos);
        if (frame.picture)
        {
            // Disposal 3 (restore to previous): the area under the frame is copied aside before
            // the frame covers it, replacing any copy still held.
            if (frame.disposal == 3)
            {
                CSingleLock lock(&m_csCanvas, TRUE);
                if (m_hSavedDC)
                {
                    ::SelectObject(m_hSavedDC, m_hSavedOld);
                    ::DeleteObject(m_hSavedBitmap);
                    ::DeleteDC(m_hSavedDC);
                }
                m_hSavedDC = ::CreateCompatibleDC(m_hCanvasDC);
                m_hSavedBitmap = ::CreateCompatibleBitmap(m_hCanvasDC, frame.width, frame.height);
                m_hSavedOld = ::SelectObject(m_hSavedDC, m_hSavedBitmap);
                ::BitBlt(m_hSavedDC, 0, 0, frame.width, frame.height, m_hCanvasDC, frame.left, frame.top,
                         SRCCOPY);
            }
            if (RenderPicture(frame.picture, frame.left, frame.top, frame.width, frame.height))
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
            if (m_bStopRequested)
                break;
            ::WaitForSingleObject(m_hStopEvent, FrameWaitMs(frame.delay));
            if (m_bStopRequested)
                break;
            // Disposal 2 clears the frame's area to the fill colour after its delay; disposal 3
            // puts back the copy saved before the frame was drawn and frees it.
            if (frame.disposal == 2)
                FillCanvas(frame.left, frame.top, frame.width, frame.height);
            else if (frame.disposal == 3)
            {
                CSingleLock lock(&m_csCanvas, TRUE);
                if (m_hSavedDC)
                {
                    ::BitBlt(m_hCanvasDC, frame.left, frame.top, frame.width, frame.height, m_hSavedDC, 0, 0,
                             SRCCOPY);
                    ::SelectObject(m_hSavedDC, m_hSavedOld);
                    ::DeleteObject(m_hSavedBitmap);
                    ::DeleteDC(m_hSavedDC);
                    m_hSavedDC = nullptr;
                    m_hSavedBitmap = nullptr;
                    m_hSavedOld = nullptr;
                }
            }
        }
        // After the last frame the whole canvas is cleared, so each pass composes from an empty
        // canvas; with 4 frames the index runs 0, 1, 2, 3 and then 0.
        if (++m_nFrameIndex >= nCount)
        {
            m_nFrameIndex = 0;
            FillCanvas(0, 0, m_nPictureWidth, m_nPictureHeight);
        }
    }
}

void CKVAnimPicture::Stop()
{
    // The flag is set before the event, so the thread woken by the event sees it at its next
    // check.
    m_bPlaying = 0;
    m_bStopRequested = 1;
    if (m_hStopEvent)
        ::SetEvent(m_hStopEvent);
    if (m_hAnimThread)
    {
        // the thread renders into the canvas: it must be gone before anything is freed
        ::WaitForSingleObject(m_hAnimThread, INFINITE);
        ::CloseHandle(m_hAnimThread);
        m_hAnimThread = nullptr;
    }
    // Cleared only after the thread has ended, so the next animation waits out full delays.
    if (m_hStopEvent)
        ::ResetEvent(m_hStopEvent);
    m_bStopRequested = 0;
}

void CKVAnimPicture::Unload()
{
    // Stop comes first because the animation thread uses the frames and canvas freed below.
    Stop();
    if (m_pStill)
    {
        m_pStill->Release();
        m_pStill = nullptr;
    }
    for (POSITION pos = m_frames.GetHeadPosition(); pos;)
    {
        GifFrameInfo& frame = m_frames.GetNext(pos);
        if (frame.picture)
            frame.picture->Release();
    }
    m_frames.RemoveAll();
    {
        CSingleLock lock(&m_csCanvas, TRUE);
        if (m_hCanvasDC)
        {
            ::SelectObject(m_hCanvasDC, m_hCanvasOld);
            ::DeleteObject(m_hCanvasBitmap);
            ::DeleteDC(m_hCanvasDC);
        }
        if (m_hSavedDC)
        {
            ::SelectObject(m_hSavedDC, m_hSavedOld);
            ::DeleteObject(m_hSavedBitmap);
            ::DeleteDC(m_hSavedDC);
        }
        // Both DC sets are cleared together under the lock, so RenderPicture and FillCanvas then
        // see a null canvas and draw nothing.
        m_hCanvasDC = m_hSavedDC = nullptr;
        m_hCanvasBitmap = m_hSavedBitmap = nullptr;
        m_hCanvasOld = m_hSavedOld = nullptr;
    }
    m_pData = nullptr;
    m_bCanvasReady = 0;
    m_bGif = 0;
    m_nPictureWidth = m_nPictureHeight = 0;
    m_nSourceSize = m_nParsePos = 0;
    m_nColorTableBytes = 0;
    m_nFrameIndex = 0;
    m_clrFill = 0xffffff;
}

void CKVAnimPicture::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    {
        CSingleLock lock(&m_csCanvas, TRUE);
        if (m_hCanvasDC)
            ::BitBlt(hDC, 0, 0, m_nPictureWidth, m_nPictureHeight, m_hCanvasDC, 0, 0, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CKVAnimPicture::OnDestroy()
{
    // The thread invalidates this window, so it is stopped before the default handler destroys the
    // window.
    Stop();
    Default();
}
