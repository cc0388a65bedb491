/*
 * Tests MakePhotoTmpPaths, which returns a pair of picture paths in the photo temp folder, both
 * stamped with the clock time. With the clock held still, fifty calls check that every path is
 * new, while the two paths of a pair share one stamp and end in 01.jpg and 02.jpg.
 */
#include "StateTestFixture.h"
#include "common/PhotoTmpPaths.h"

#include <set>

class PhotoTmpPathsTest : public CStateTest
{
};

// Cards opened within one second (the clock held still) never share a file.
TEST_F(PhotoTmpPathsTest, WindowsStartedInOneSecondGetFilesOfTheirOwn)
{
    SetClock(2015, 10, 19, 8, 30, 5);
    const CString strPrefix = GetPhotoTmpDir() + L"20151019083005_";
    std::set<std::wstring> seen;
    for (int i = 0; i < 50; ++i)
    {
        CString strFirst, strSecond;
        // The time never changes here, so whatever follows the stamp has to differ from one call
        // to the next.
        MakePhotoTmpPaths(strFirst, strSecond);
        EXPECT_EQ(strFirst.Left(strPrefix.GetLength()), strPrefix) << "the time comes through the clock seam";
        EXPECT_EQ(strFirst.Right(6), CString(L"01.jpg"));
        EXPECT_EQ(strSecond.Right(6), CString(L"02.jpg"));
        EXPECT_EQ(strFirst.Left(strFirst.GetLength() - 6), strSecond.Left(strSecond.GetLength() - 6))
            << "one stamp for a window's two pictures";
        EXPECT_TRUE(seen.insert(strFirst.GetString()).second) << "used before: " << U8(strFirst);
        EXPECT_TRUE(seen.insert(strSecond.GetString()).second) << "used before: " << U8(strSecond);
    }
}
