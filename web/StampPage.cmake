# After each build of the page: the page's own files, and only those, in
# <build dir>/site (what ./web.sh serves), with the service worker and the
# page's references stamped with a hash of the build, so a browser may keep
# each file for good and a new build replaces the players' copies.
#   cmake -DOUT=<build dir> -DWEB=<web source dir> -P StampPage.cmake
set(stamp "")
foreach(f zibbly.js zibbly.wasm zibbly.data zibbly.html)
  file(SHA256 "${OUT}/${f}" h)
  string(APPEND stamp "${h}")
endforeach()
string(SHA256 stamp "${stamp}")
string(SUBSTRING "${stamp}" 0 16 ZIBBLY_WEB_STAMP)
set(site "${OUT}/site")
file(REMOVE_RECURSE "${site}")
file(MAKE_DIRECTORY "${site}")

# The page: its script, and the files the script loads (Module.locateFile),
# asked for by this build's name.
file(READ "${OUT}/zibbly.html" page)
string(REPLACE "src=\"zibbly.js\"" "src=\"zibbly.js?v=${ZIBBLY_WEB_STAMP}\"" page "${page}")
string(REPLACE "var zibblyBuild = '';" "var zibblyBuild = '${ZIBBLY_WEB_STAMP}';" page "${page}")
file(WRITE "${site}/index.html" "${page}")
file(COPY_FILE "${site}/index.html" "${OUT}/index.html")
foreach(f zibbly.js zibbly.wasm zibbly.data manifest.webmanifest icon.svg icon-192.png icon-512.png)
  if(EXISTS "${OUT}/${f}")
    file(COPY_FILE "${OUT}/${f}" "${site}/${f}")
  endif()
endforeach()

set(files "")
foreach(f index.html zibbly.js zibbly.wasm zibbly.data manifest.webmanifest icon.svg icon-192.png icon-512.png)
  if(EXISTS "${site}/${f}")
    if(f MATCHES "^zibbly\\.")
      list(APPEND files "'${f}?v=${ZIBBLY_WEB_STAMP}'")
    else()
      list(APPEND files "'${f}'")
    endif()
  endif()
endforeach()
list(JOIN files ", " ZIBBLY_WEB_FILES)
configure_file("${WEB}/sw.js.in" "${site}/sw.js" @ONLY)
file(COPY_FILE "${site}/sw.js" "${OUT}/sw.js")
