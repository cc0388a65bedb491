// The policy drawn onto the blank form, checked by its pixels, and put on a
// page (an enhanced metafile stands for the printer).
#include "client/insurance/InsuranceOrderDetailDlg.h"
#include "client/insurance/PolicyPicture.h"
#include "common/CommonData.h"
#include "common/FileUtil.h"
#include "TestUtil.h"
#include "ui/GdiPlusSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Holds one CGdiPlusSession from before the first test to after the last one, so every
// Gdiplus::Bitmap and Graphics object created in these tests lives inside that session.
class CGdiPlusEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_pSession.reset(new CGdiPlusSession); }
    void TearDown() override { m_pSession.reset(); }
    std::unique_ptr<CGdiPlusSession> m_pSession;
};
::testing::Environment* const g_pEnv = ::testing::AddGlobalTestEnvironment(new CGdiPlusEnvironment);

// Fills every field the form prints. nType goes into insurance_type, and only type 3 gets the
// theft-cover description, which TheftLineKeptOnlyForTheftCover relies on.
InsurancePolicyInfo SamplePolicy(int nType)
{
    InsurancePolicyInfo p;
    p.serial_no = 70001;
    p.poliy_no = L"PHC2016001";
    p.invoice_no = L"YD900001";
    p.from_name = L"北京";
    p.to_name = L"上海";
    p.createtime = L"2016-05-12 10:23:45";
    p.car_no = L"京A12345";
    p.insurance_cargo_type_des = L"一类货品";
    p.cargo_amount = L"20箱";
    // 5000000 is the figure AmountInCapitals expects as 伍百万元整, so the "amount" and "in capitals"
    // boxes both receive text.
    p.amount = 5000000;
    p.insurance_type = nType;
    p.insurance_type_des = nType == 3 ? L"综合险附加盗窃" : L"基本险";
    return p;
}

// Tallies of sampled pixels by colour class; the classes overlap, so a grey or red sample also
// counts as ink.
struct Counts
{
    int nInk = 0;   // not white
    int nRed = 0;   // close to the policy number's colour
    int nGrey = 0;  // close to the fields' colour
};

// Samples every second pixel along both axes, so a w by h box gives ceil(w/2) × ceil(h/2) samples.
// For example, 600 × 72 gives 300 × 36 = 10800, and the thresholds in the tests compare against
// these sample counts, not pixel counts. Boxes are expected to lie inside the bitmap.
Counts CountBox(Gdiplus::Bitmap& bmp, int x, int y, int w, int h)
{
    Counts c;
    for (int yy = y; yy < y + h; yy += 2)
        for (int xx = x; xx < x + w; xx += 2)
        {
            Gdiplus::Color clr;
            bmp.GetPixel(xx, yy, &clr);
            int r = clr.GetR(), g = clr.GetG(), b = clr.GetB();
            // Any channel below 245 means not near white, so antialiased edges count as ink too.
            if (r < 245 || g < 245 || b < 245)
                c.nInk++;
            // Red means a strong red channel with weak green and blue.
            if (r > 150 && g < 110 && b < 110)
                c.nRed++;
            // 0x58 is 88, so each channel must lie between 49 and 127.
            if (abs(r - 0x58) < 40 && abs(g - 0x58) < 40 && abs(b - 0x58) < 40)
                c.nGrey++;
        }
    return c;
}

// SetUp needs the template next to the executable and makes a temporary folder and the two fonts.
// Build records each output path so TearDown can delete the files before it removes the folder.
class PolicyPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strTemplate = GetExeDir() + L"InsuranceOrderDetail.kv";
        // An assertion in SetUp stops the test body when the template was not produced.
        ASSERT_TRUE(FileExists(m_strTemplate)) << "the build draws the template";
        m_strDir = MakeTestDir(L"policy-picture");
        CreatePolicyFonts(m_font44, m_font50);
    }
    void TearDown() override
    {
        // Files go first because RemoveDirectoryW fails on a folder that is not empty.
        for (const CString& s : m_files)
            DeleteLocalFile(s);
        ::RemoveDirectoryW(m_strDir);
    }
    // The path is recorded before building, so even a failed build's leftovers are removed.
    // EXPECT_TRUE lets the caller go on and load whatever was written.
    CString Build(const InsurancePolicyInfo& p, const wchar_t* pszName)
    {
        CString strPath = m_strDir + pszName;
        m_files.push_back(strPath);
        EXPECT_TRUE(BuildPolicyPictureFile(m_strTemplate, strPath, p, (HFONT)m_font44.m_hObject,
                                           (HFONT)m_font50.m_hObject));
        return strPath;
    }
    CString m_strTemplate, m_strDir;
    CFont m_font44, m_font50;
    std::vector<CString> m_files;
};
} // namespace

// Compares the built picture with the blank template at the same template pixel coordinates, which
// only works when the two sizes match.
TEST_F(PolicyPicture, FieldsLandInTheirBoxes)
{
    CString strPath = Build(SamplePolicy(1), L"a.png");
    Gdiplus::Bitmap blank(m_strTemplate.GetString());
    Gdiplus::Bitmap bmp(strPath.GetString());
    // Both dimensions are asserted so that a picture of another size stops the test before any box
    // is read at the wrong place.
    ASSERT_EQ(bmp.GetWidth(), (UINT)kPolicyTemplateWidth);
    ASSERT_EQ(bmp.GetHeight(), (UINT)kPolicyTemplateHeight);
    // the policy number in red, left in its box
    Counts number = CountBox(bmp, 1880, 428, 600, 72);
    // More than 50 of the roughly 10800 samples must be red.
    EXPECT_GT(number.nRed, 50);
    // The blank form has no red here, so the red in the built picture can only come from the drawn
    // number.
    EXPECT_EQ(CountBox(blank, 1880, 428, 600, 70).nRed, 0);
    // grey fields where the blank form has nothing but its rule lines
    struct
    {
        int x, y, w, h;
        const char* what;
    } boxes[] = {{1610, 882, 700, 100, "waybill"},      {312, 1054, 878, 100, "from"},
                 {1482, 1054, 878, 100, "to"},          {354, 1212, 836, 100, "time"},
                 {1662, 1218, 724, 100, "plate"},       {514, 1623, 302, 60, "cargo class"},
                 {1124, 1662, 302, 60, "amount"},       {1926, 2029, 422, 100, "amount in figures"},
                 {768, 2032, 812, 100, "in capitals"},  {1560, 3132, 210, 70, "year"},
                 {1820, 3132, 186, 70, "month"},        {2050, 3132, 214, 70, "day"}};
    // Each box needs over 20 more grey samples than the same box on the blank form, so grey rule
    // lines already printed there cannot pass the check alone. The box name is printed on failure.
    for (const auto& b : boxes)
        EXPECT_GT(CountBox(bmp, b.x, b.y, b.w, b.h).nGrey, CountBox(blank, b.x, b.y, b.w, b.h).nGrey + 20)
            << b.what;
    // near alignment: the waybill starts at the box's left, its right half stays blank
    EXPECT_EQ(CountBox(bmp, 2100, 890, 200, 90).nInk, CountBox(blank, 2100, 890, 200, 90).nInk);
}

// The blank form prints the theft line in this strip. For types 1 and 2 the strip must come out
// with no ink at all, so the drawing covers it. For type 3 the ink must equal the blank form's, so
// the strip is left untouched.
TEST_F(PolicyPicture, TheftLineKeptOnlyForTheftCover)
{
    Gdiplus::Bitmap blank(m_strTemplate.GetString());
    ASSERT_GT(CountBox(blank, 56, 2590, 1536, 90).nInk, 100) << "the form prints the theft line there";
    // Each type writes its own file, type1.png to type3.png, and TearDown removes each one.
    for (int nType : {1, 2, 3})
    {
        CString strName;
        strName.Format(L"type%d.png", nType);
        Gdiplus::Bitmap bmp(Build(SamplePolicy(nType), strName).GetString());
        int nInk = CountBox(bmp, 56, 2590, 1536, 90).nInk;
        if (nType == 3)
            EXPECT_EQ(nInk, CountBox(blank, 56, 2590, 1536, 90).nInk);
        else
            EXPECT_EQ(nInk, 0) << "type " << nType;
    }
}

// A file is written at the output path first, so the check proves that a failed build leaves no
// file there, not even the one that existed before.
TEST_F(PolicyPicture, MissingTemplateLeavesNoPicture)
{
    CString strPath = m_strDir + L"none.png";
    WriteFileBytes(strPath, "old");
    EXPECT_FALSE(BuildPolicyPictureFile(m_strDir + L"missing.kv", strPath, SamplePolicy(1),
                                        (HFONT)m_font44.m_hObject, (HFONT)m_font50.m_hObject));
    EXPECT_FALSE(FileExists(strPath));
}

// All three readers must agree on one answer for each file: a handle or true for the built
// picture, and nullptr or false for the truncated file and the missing one.
TEST_F(PolicyPicture, PicturesThatCannotBeReadLoadAsNothing)
{
    const CString strGood = Build(SamplePolicy(1), L"good.png");
    const CString strGarbage = m_strDir + L"garbage.png";
    m_files.push_back(strGarbage);
    // The bytes begin like a PNG but hold no image data.
    WriteFileBytes(strGarbage, "\x89PNG but nothing more");
    struct
    {
        CString strPath;
        bool bReadable;
    } const cases[] = {{strGood, true}, {strGarbage, false}, {m_strDir + L"missing.png", false}};
    for (const auto& c : cases)
    {
        SIZE size = {};
        HBITMAP hFull = LoadPolicyBitmap(c.strPath, size);
        // 646 × 915 is the picture size that the dialog-geometry test gives for a 1080-pixel
        // screen (656 − 10 by 957 − 42).
        HBITMAP hScaled = ScalePolicyPicture(c.strPath, 646, 915);
        EXPECT_EQ(hFull != nullptr, c.bReadable) << U8(c.strPath);
        EXPECT_EQ(hScaled != nullptr, c.bReadable) << U8(c.strPath);
        if (hFull)
        {
            EXPECT_EQ(size.cx, kPolicyTemplateWidth);
            EXPECT_EQ(size.cy, kPolicyTemplateHeight);
        }
        BITMAP bm = {};
        // The size is checked only when GetObjectW manages to describe the bitmap.
        if (hScaled && ::GetObjectW(hScaled, sizeof(bm), &bm))
        {
            EXPECT_EQ(bm.bmWidth, 646);
            EXPECT_EQ(bm.bmHeight, 915);
        }
        // Both bitmaps belong to the caller and are deleted here.
        for (HBITMAP h : {hFull, hScaled})
            if (h)
                ::DeleteObject(h);
        // The screen DC serves only as the reference for the metafile and is released once the
        // metafile exists. The metafile stands for a printer page, and it is closed and deleted in
        // every iteration whatever DrawPolicyOnPage returns.
        HDC hScreen = ::GetDC(nullptr);
        HDC hMeta = ::CreateEnhMetaFileW(hScreen, nullptr, nullptr, nullptr);
        ::ReleaseDC(nullptr, hScreen);
        EXPECT_EQ(DrawPolicyOnPage(hMeta, c.strPath), c.bReadable) << U8(c.strPath);
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(hMeta));
    }
}

TEST_F(PolicyPicture, SaveAsNamesStayInTheFolder)
{
    EXPECT_EQ(U8(CInsuranceOrderDetailDlg::MakeSaveAsPath(L"C:\\out", L"PHC1")),
              U8(L"C:\\out\\物流Vantrel保单详情PHC1.PNG"));
    EXPECT_EQ(U8(CInsuranceOrderDetailDlg::MakeSaveAsPath(L"C:\\", L"PHC1")), U8(L"C:\\物流Vantrel保单详情PHC1.PNG"));
    for (const wchar_t* psz : {L"..\\..\\evil", L"a/b", L"x:y"})
        EXPECT_TRUE(CInsuranceOrderDetailDlg::MakeSaveAsPath(L"C:\\out", psz).IsEmpty()) << U8(psz);
}

// The rectangle starts at (30, 40), stays within the page and keeps the 2480:3508 shape. On the
// wide page, the height left below the 40 offset, 3548 − 40 = 3508, decides the size, and the
// width follows as 3508 × 2480 / 3508 = 2480.
TEST(PolicyPrint, RectangleKeepsTheOffsetAndTheShape)
{
    CRect rc = PolicyPrintRect(4760, 6779);
    EXPECT_EQ(rc.left, 30);
    EXPECT_EQ(rc.top, 40);
    EXPECT_LE(rc.right, 4760);
    EXPECT_LE(rc.bottom, 6779);
    EXPECT_NEAR((double)rc.Width() / rc.Height(), 2480.0 / 3508.0, 0.001);
    CRect rcWide = PolicyPrintRect(8000, 3548);
    EXPECT_EQ(rcWide.Height(), 3508);
    EXPECT_EQ(rcWide.Width(), 2480);
}

// The policy is drawn into a metafile the size of the whole screen and played back into a white
// GDI+ bitmap of the screen's pixel size. One bitmap pixel is then one device unit, so positions
// can be checked against PolicyPrintRect.
TEST_F(PolicyPicture, PrintedPageShowsThePolicy)
{
    CString strPath = Build(SamplePolicy(1), L"print.png");
    // a page of the reference device's whole size, in hundredths of a millimetre
    HDC hScreen = ::GetDC(nullptr);
    const int W0 = ::GetDeviceCaps(hScreen, HORZRES), H0 = ::GetDeviceCaps(hScreen, VERTRES);
    // HORZSIZE and VERTSIZE are in millimetres, and × 100 gives the hundredths of a millimetre the
    // frame rectangle is given in.
    RECT rcFrame = {0, 0, ::GetDeviceCaps(hScreen, HORZSIZE) * 100, ::GetDeviceCaps(hScreen, VERTSIZE) * 100};
    HDC hMeta = ::CreateEnhMetaFileW(hScreen, nullptr, &rcFrame, nullptr);
    ::ReleaseDC(nullptr, hScreen);
    ASSERT_TRUE(hMeta);
    const int W = W0, H = H0;
    // The metafile DC must report the reference device's width, or the playback bitmap would not
    // match the units DrawPolicyOnPage drew in.
    ASSERT_EQ(::GetDeviceCaps(hMeta, HORZRES), W);
    ASSERT_TRUE(DrawPolicyOnPage(hMeta, strPath));
    HENHMETAFILE hEmf = ::CloseEnhMetaFile(hMeta);
    ASSERT_TRUE(hEmf);
    // play it onto a white page of the device's size
    Gdiplus::Bitmap page(W, H, PixelFormat32bppRGB);
    {
        Gdiplus::Graphics g(&page);
        g.Clear(Gdiplus::Color(255, 255, 255));
        // GetHDC locks the Graphics object, so ReleaseHDC must come before the Graphics object is
        // used again or destroyed.
        HDC hDC = g.GetHDC();
        RECT rcPage = {0, 0, W, H};
        ::PlayEnhMetaFile(hDC, hEmf, &rcPage);
        g.ReleaseHDC(hDC);
    }
    ::DeleteEnhMetaFile(hEmf);
    CRect rc = PolicyPrintRect(W, H);
    // The strips stop at x 28 and y 38, just short of the 30 and 40 offset, and must be pure
    // white.
    EXPECT_EQ(CountBox(page, 0, 0, 28, H).nInk, 0) << "left of the offset";
    EXPECT_EQ(CountBox(page, 0, 0, W, 38).nInk, 0) << "above the offset";
    // the title line and the red policy number, scaled into the page
    const double s = (double)rc.Width() / kPolicyTemplateWidth;
    Counts title = CountBox(page, rc.left + (int)(600 * s), rc.top + (int)(226 * s), (int)(1200 * s),
                            (int)(110 * s) + 2);
    EXPECT_GT(title.nInk, 10);
    Counts number = CountBox(page, rc.left + (int)(1880 * s), rc.top + (int)(428 * s), (int)(500 * s),
                             (int)(72 * s) + 2);
    EXPECT_GT(number.nRed, 0);
}
