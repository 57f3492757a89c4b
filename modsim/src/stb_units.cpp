// The one translation unit that holds the code of Debian's stb headers (PNG writing, PNG
// reading, TrueType rasterising). Compiled without the project's warning flags: not our code.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
