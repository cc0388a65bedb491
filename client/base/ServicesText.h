// Texts, figures and geometry of the line directory and the insurance pages:
// pure functions, so that tests reach them without a window.
#pragma once

#include "mfc/Afx.h"

// ---- insurance amounts ------------------------------------------------------------

// Every ASCII digit replaced by its capital numeral (零 壹 … 玖).
CString DigitsToCapitals(const CString& strText);
// The amount in yuan in capital numerals: 5000000 gives 伍百万元整.
CString AmountToChineseCapitals(int nAmount);
// The premium in yuan sent to the service: the amount typed (万元, single
// precision) times 10000 in single precision, times the rate, at least 10.
double ComputePremium(float fAmountWan, double dRate);
// The premium as shown: to the cent, the cent rounded up only for a third
// decimal of 6 to 9; digits after the third decimal are ignored.
double RoundPremiumShown(double dPremium);
// "%g" of a value.
CString FormatG(double dValue);
// Width in pixels of the balance figure's label for its text.
int BalanceLabelWidth(const CString& strText);

// ---- policies ---------------------------------------------------------------------

// Status text of a policy without a policy number.
CString PolicyStatusText(int nStatus);
// A creation time up to, not including, its last ":" (empty when it has none).
CString CutAtLastColon(const CString& strTime);
// Year, month and day of a "%4d-%2d-%2d ..." stamp; 0 for what it does not hold.
void ParseStampDate(const CString& strStamp, int& nYear, int& nMonth, int& nDay);
// A number the service gave that will be part of a file name: false when it
// holds a path separator, a drive colon or a character no file name may hold.
bool IsSafeFileNamePart(const CString& strText);
// Widths of the 11 policy-list columns for a grid client width; false (and
// nothing set) when the width leaves no room for the shared columns.
bool ComputePolicyColumnWidths(int nWidth, int arrWidths[11]);

// Geometry of the policy picture dialog for a screen height and the
// taskbar's height (0 when there is none): window height H, picture width
// P and the rectangle the picture is painted into.
void ComputePolicyDialogGeometry(int nScreenHeight, int nTaskbarHeight, int& nHeight, int& nPictureWidth,
                                 CRect& rcPicture);

// ---- lines --------------------------------------------------------------------------

// The route summary of a card: "#" as two blanks, trimmed, "-" as "⇌".
CString MakeRouteSummary(const CString& strDisplayNames);
// A phone of exactly 11 characters in groups of 3, 4 and 4 joined by "-";
// anything else unchanged.
CString FormatLinePhone(const CString& strPhone);
// Card columns and rows that fit a page of cx x cy pixels whose buttons are
// nButtonHeight high.
void ComputeCardGrid(int cx, int cy, int nButtonHeight, int& nCols, int& nRows);
// Pages needed for nTotal lines at nPageSize per page.
int ComputePageCount(int nTotal, int nPageSize);
