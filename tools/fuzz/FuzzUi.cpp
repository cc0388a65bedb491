// Fuzz targets of the kit: the GIF frame cutting of the animated-picture
// control and the grid's paste parser.
#include "tools/fuzz/FuzzTarget.h"

#include "ui/GifParser.h"
#include "ui/grid/KVGridCtrl.h"
#include "ui/grid/KVGridDataSource.h"

#include <vector>

namespace
{
// ---- gif --------------------------------------------------------------------

std::vector<BYTE> g_frameGif;

// What CKVAnimPicture::LoadFromMemory does with the bytes before it hands
// each frame to the system's decoder: count the frames by walking to the
// trailer, then cut every frame out as a GIF of its own.
void RunGif(const unsigned char* p, size_t n)
{
    if (n > 0x7FFFFFFF)
        return;
    CGifParser parser(p, (int)n);
    if (!parser.IsGif())
        return;
    int nFrames = parser.CountFrames();
    if (nFrames <= 1)
        return;
    parser.m_nParsePos = parser.GetFirstBlockPos();
    int nCut = 0;
    GifCutInfo cut;
    while (parser.CutNextFrame(cut))
    {
        ++nCut;
        int nSize = parser.FrameGifSize(cut);
        if (cut.nStart < parser.GetFirstBlockPos() || cut.nLength <= 0 || (size_t)cut.nStart + cut.nLength > n)
            FuzzInvariantFailed("a cut frame lies outside the GIF");
        if (g_frameGif.size() < (size_t)nSize)
            g_frameGif.resize((size_t)nSize * 2);
        parser.CopyFrameGif(cut, g_frameGif.data());
        // Each cut is a sound GIF of one frame.
        CGifParser frame(g_frameGif.data(), nSize);
        if (frame.CountFrames() != 1)
            FuzzInvariantFailed("a cut frame is not a GIF of one frame");
    }
    if (nCut != nFrames)
        FuzzInvariantFailed("cutting found another number of frames than counting");
}

void AppendWord(std::string& s, int v)
{
    s += (char)(v & 0xFF);
    s += (char)((v >> 8) & 0xFF);
}

// A small GIF assembled block by block: a global colour table, a looping
// application extension, a comment, frames with and without a graphic
// control extension, one with a local colour table.
std::string MakeGif(int nFrames, bool bGlobalTable)
{
    std::string s = "GIF89a";
    AppendWord(s, 4);
    AppendWord(s, 3);
    s += (char)(bGlobalTable ? 0x81 : 0x00); // 4 colours
    s += '\0';
    s += '\0';
    if (bGlobalTable)
        s += std::string("\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00\xff", 12);
    s += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    s += std::string("\x21\xfe\x05hello\x00", 9);
    for (int i = 0; i < nFrames; ++i)
    {
        if (i % 3 != 2)
        {
            s += std::string("\x21\xf9\x04", 3);
            s += (char)((i % 4) << 2 | 1); // disposal, transparency
            AppendWord(s, 5 + i);
            s += '\x01';
            s += '\0';
        }
        s += '\x2c';
        AppendWord(s, 0);
        AppendWord(s, 0);
        AppendWord(s, 4);
        AppendWord(s, 3);
        bool bLocal = !bGlobalTable || i == 1;
        s += (char)(bLocal ? 0x81 : 0x00);
        if (bLocal)
            s += std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 12);
        s += '\x02';                                            // LZW minimum code size
        s += std::string("\x06\x84\x8f\xa9\xcb\x06\x05\x00", 8); // a short image
    }
    s += '\x3b';
    return s;
}

void GifSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back(MakeGif(3, true));
    seeds.push_back(MakeGif(2, false));
    seeds.push_back(MakeGif(1, true));
}

KV_FUZZ_TARGET("gif", RunGif, GifSeeds, "\x21\xf9\x04|\x2c|\x3b|\x21\xff\x0b|\x21\xfe|\x21\x01\x0c|GIF89a|GIF87a");

// ---- paste --------------------------------------------------------------------

// An editable grid with a fixed row and column, a hidden row and column and
// a read-only cell, as the clipboard code meets them. It has no window: the
// parser runs as it does in a window, without the painting (and without a
// display).
CKVGridCtrl* g_pGrid = nullptr;
const int g_nPasteRows = 8;
const int g_nPasteCols = 6;

bool SetUpPaste(std::string&)
{
    g_pGrid = new CKVGridCtrl;
    g_pGrid->m_bShowTitleTips = FALSE;
    g_pGrid->SetColumnCount(g_nPasteCols);
    g_pGrid->SetRowCount(g_nPasteRows);
    g_pGrid->SetFixedRowCount(1);
    g_pGrid->SetFixedColumnCount(1);
    for (int col = 0; col < g_nPasteCols; ++col)
        g_pGrid->SetColumnWidth(col, col == 3 ? 0 : 40);
    for (int row = 0; row < g_nPasteRows; ++row)
        g_pGrid->SetRowHeight(row, row == 4 ? 0 : 20);
    return true;
}

void RunPaste(const unsigned char* p, size_t n)
{
    CKVGridCtrl& grid = *g_pGrid;
    grid.SetCellState(2, 2, grid.GetCellState(2, 2) | GRIDCS_READONLY);
    CString strText;
    KvReadTextBlock(p, n, CF_TEXT, strText);
    grid.PasteText(1, 1, strText, TRUE);
    KvReadTextBlock(p, n, CF_UNICODETEXT, strText);
    grid.PasteText(3, 2, strText, FALSE);
    grid.SetCellState(2, 2, grid.GetCellState(2, 2) & ~GRIDCS_READONLY);
}

void PasteSeeds(std::vector<std::string>& seeds)
{
    seeds.push_back("a\tb\tc\r\nd\te\tf\r\n");
    seeds.push_back("1,2\n3\t4");
    seeds.push_back("\xc4\xcf\xbe\xa9,\xb9\xe3\xd6\xdd\r\n,,\r\n\t\t\r\n\r");
    const wchar_t szWide[] = L"北京\t上海\r\n广州,深圳\r\n";
    seeds.push_back(std::string((const char*)szWide, sizeof(szWide) - sizeof(wchar_t)));
}

KV_FUZZ_TARGET_SETUP("paste", RunPaste, PasteSeeds, "\t|,|\r\n|\n|\r| |\xa1\xa1", SetUpPaste);
} // namespace
