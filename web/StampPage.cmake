# After each build of the page: the page under index.html, and the
# service worker stamped with a hash of the files it keeps, so a new build
# replaces the players' offline copy.
#   cmake -DOUT=<build dir> -DWEB=<web source dir> -P StampPage.cmake
file(COPY_FILE "${OUT}/zibbly.html" "${OUT}/index.html")
set(stamp "")
foreach(f zibbly.js zibbly.wasm zibbly.data index.html)
  file(SHA256 "${OUT}/${f}" h)
  string(APPEND stamp "${h}")
endforeach()
string(SHA256 stamp "${stamp}")
string(SUBSTRING "${stamp}" 0 16 ZIBBLY_WEB_STAMP)
set(files "")
foreach(f index.html zibbly.js zibbly.wasm zibbly.data manifest.webmanifest icon.svg icon-192.png icon-512.png)
  if(EXISTS "${OUT}/${f}")
    list(APPEND files "'${f}'")
  endif()
endforeach()
list(JOIN files ", " ZIBBLY_WEB_FILES)
configure_file("${WEB}/sw.js.in" "${OUT}/sw.js" @ONLY)
