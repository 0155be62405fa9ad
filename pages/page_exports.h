// SPDX-License-Identifier: Apache-2.0
// The page and dialog procedures that the plug-in exports; the page set finds them by name.
#pragma once

#include "platform/types.h"

TARKEN_EXPORT BOOL SPOOLDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL TRAYDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL USERINFODLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL ACCOUNTDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL COLORDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL EXTRADLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
TARKEN_EXPORT BOOL QUALITYDLGPROC(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
