// The voice files of the build (testdata/voice) and small files the tests
// write themselves.
#pragma once

#include "mfc/Afx.h"

#include <string>

// "<build>\testdata\voice\NAME" in the Windows form.
CString VoiceFile(const wchar_t* pszName);
// The bytes of a voice file (AMR or its reference .pcm).
std::string VoiceBytes(const wchar_t* pszName);
// A file of the test's own in a fresh folder; returns its path.
CString WriteVoiceTemp(const wchar_t* pszName, const std::string& bytes);
