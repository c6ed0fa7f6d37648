// The one translation unit that holds the code of the stb image reader and writer. The game's
// pictures are PNGs, and the reader is built for PNG alone: stb's other decoders are code no
// asset needs that a damaged file could reach (its JPEG reader writes past its code tables
// on a table of more than 256 codes).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
