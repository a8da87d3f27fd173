// The browser toolchain's OpenAL (over Web Audio) ships no extension header. The game asks for the
// device clock by name and falls back when the device lacks it, as this one does; these are the
// names that question needs.
#pragma once
#include <AL/alc.h>

#include <cstdint>

#ifndef ALC_SOFT_device_clock
#define ALC_SOFT_device_clock 1
typedef int64_t ALCint64SOFT;
#define ALC_DEVICE_CLOCK_SOFT 0x1600
typedef void (*LPALCGETINTEGER64VSOFT)(ALCdevice* device, ALCenum pname, ALsizei size, ALCint64SOFT* values);
#endif
