// The publish frame: its kinds, its forms, opening with a special offer, closing.
#include "PublishUiTest.h"

#include "common/CommonData.h"
#include "resources/OrdersRes.h"

TEST_F(Publish, FrameOpensOnTheTruckOrder)
{
    OpenFrame();
    EXPECT_EQ(m_pFrame->m_nCurKind, 0);
    EXPECT_EQ(m_pFrame->m_strTitle, CString(L"我要用车"));
    EXPECT_TRUE(Form(0)->IsWindowVisible());
    EXPECT_FALSE(Form(1)->IsWindowVisible());
    EXPECT_FALSE(Form(2)->IsWindowVisible());
    CRect rcFirst = ChildRect(Item(m_pFrame, IDC_RO_TRUCK_ORDER));
    CRect rcSecond = ChildRect(Item(m_pFrame, IDC_RO_CARGO_ORDER));
    CRect rcThird = ChildRect(Item(m_pFrame, IDC_RO_SPECIAL_OFFER));
    EXPECT_EQ(rcSecond, CRect(rcFirst.right, rcFirst.top, rcFirst.right + rcFirst.Width(), rcFirst.bottom));
    EXPECT_EQ(rcThird.left, rcSecond.right);
    CRect rcClient;
    m_pFrame->GetClientRect(&rcClient);
    for (int i = 0; i < 3; i++)
    {
        CRect rcForm = ChildRect(Form(i)->m_hWnd);
        EXPECT_EQ(rcForm.left, (rcClient.Width() - rcForm.Width()) / 2 - 3) << i;
        EXPECT_EQ(rcForm.top, rcFirst.bottom + 13) << i;
    }
    printf("frame %dx%d form %dx%d\n", rcClient.Width(), rcClient.Height(), ChildRect(Form(0)->m_hWnd).Width(),
           ChildRect(Form(0)->m_hWnd).Height());
    PumpFor(300);
    CCapture cap(m_pFrame->m_hWnd);
    // the chosen kind carries the blue bar at its bottom
    EXPECT_EQ(cap.At(rcFirst.CenterPoint().x, rcFirst.bottom - 4 + 0), 0x2aa7d4u);
    EXPECT_EQ(cap.At(rcSecond.CenterPoint().x, rcSecond.bottom - 4), 0xefefefu);
}
