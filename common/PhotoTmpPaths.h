// The files of a window's two downloaded pictures in the picture cache folder
// (GetPhotoTmpDir): the local time of the downloads' start, taken through the
// clock seam, and a number counted per process, then "01.jpg" and "02.jpg".
// Two windows that start their downloads within one second get files of
// their own, so the late download of a closed card never removes the
// picture that the next card shows.
#pragma once

#include "mfc/Afx.h"

void MakePhotoTmpPaths(CString& strPath1, CString& strPath2);
