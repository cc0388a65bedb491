// gif: a GIF file's frames as the animated-picture control reads them.
#include "tools/driver/DriverCommand.h"
#include "common/FileUtil.h"
#include "ui/GifParser.h"

namespace
{
// frames=N width=W height=H delays=D1,D2,... (hundredths of a second as
// stored; -1 for a frame without a graphic control extension). A file the
// control cannot play or show as a GIF: exit 1.
int RunGif(int argc, wchar_t** argv)
{
    CDriverArgs args(argc, argv, 0);
    if (args.Count() != 1)
        return 2;
    std::string bytes;
    if (!ReadWholeFile(args[0], bytes) || bytes.size() > 0x7FFFFFFF)
    {
        DriverErrLine(L"cannot read " + args[0]);
        return 1;
    }
    CGifParser parser((const BYTE*)bytes.data(), (int)bytes.size());
    int nFrames = parser.CountFrames();
    if (nFrames == 0)
    {
        DriverErrLine(L"not a GIF the picture control can read: " + args[0]);
        return 1;
    }
    CString strLine;
    strLine.Format(L"frames=%d width=%d height=%d delays=", nFrames, parser.GetWidth(), parser.GetHeight());
    parser.m_nParsePos = parser.GetFirstBlockPos();
    GifCutInfo cut;
    for (int i = 0; parser.CutNextFrame(cut); ++i)
        strLine.AppendFormat(i ? L",%d" : L"%d", cut.nDelay);
    DriverOutLine(strLine);
    return 0;
}
} // namespace

KV_DRIVER_COMMAND(L"gif", L"FILE", RunGif);
