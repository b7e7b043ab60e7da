// Debian's source of qtbase leaves out the tablet headers that Qt's Windows platform plugin
// includes. Wine's LGPL headers (Debian's libwine-dev, copied beside this file by build-qt.sh)
// declare the same interface; they only miss Wine's macro that picks the A or W type name.
#pragma once
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
#ifdef UNICODE
#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
#else
#define DECL_WINELIB_TYPE_AW(type) typedef type##A type;
#endif
#endif
#include "wine/wintab.h"
