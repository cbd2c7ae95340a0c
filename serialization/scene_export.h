// Marks what the installed scene-format library exports; everything else in it stays hidden.
#pragma once

// DOVRAN_SCENE_LOCAL keeps a member of an exported class inside the library.
#if defined(__GNUC__)
#define DOVRAN_SCENE_API __attribute__((visibility("default")))
#define DOVRAN_SCENE_LOCAL __attribute__((visibility("hidden")))
#else
#define DOVRAN_SCENE_API
#define DOVRAN_SCENE_LOCAL
#endif
