/* The image decoder the game links (Debian's libstb, a prebuilt library the
 * fuzzer cannot see into), built again from the same header into the PNG
 * fuzz target: the executable's copy takes the place of the library's, so
 * libFuzzer is guided by the decoder's own branches. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
