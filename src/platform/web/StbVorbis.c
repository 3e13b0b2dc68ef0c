/* stb_vorbis, compiled for the browser from Debian's libstb-dev header: the
   native build links the same source as the package's libstb builds it. */
#include <stb/stb_vorbis.h>
