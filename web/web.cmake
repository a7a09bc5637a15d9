# The web build's page: chillyrolls.js + .wasm + .data and the files of web/, all in the
# build folder, served as plain static files (scripts/web.sh).
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(WEB_STAGE ${CMAKE_BINARY_DIR}/stage)
file(GLOB_RECURSE WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
list(FILTER WEB_CONTENT EXCLUDE REGEX ".*\\.(svg|md)$")

# What the game reads at run time, copied beside the build; the fonts it looks for come
# from the Debian font package, at the same paths as on the desktop.
set(WEB_FONT_DIR /usr/share/fonts/opentype/comic-neue)
set(WEB_FONTS ${WEB_FONT_DIR}/ComicNeue-Regular.otf ${WEB_FONT_DIR}/ComicNeue-Bold.otf)
foreach(f ${WEB_FONTS})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: install fonts-comic-neue (scripts/setup.sh)")
  endif()
endforeach()
# The second face draws the letters the first lacks (Cyrillic): its regular weight only,
# which stands in for bold too, so the page carries one file of it, not two, and only the
# characters the game can draw with it (web/subset-font.sh).
set(WEB_FONT2_DIR /usr/share/fonts/truetype/andika)
set(WEB_FONTS2 ${WEB_FONT2_DIR}/Andika-Regular.ttf)
if(NOT EXISTS ${WEB_FONTS2})
  message(FATAL_ERROR "${WEB_FONTS2} is missing: install fonts-sil-andika (scripts/setup.sh)")
endif()
add_custom_command(OUTPUT ${WEB_STAGE}/.staged
  COMMAND ${WEB_DIR}/stage-content.sh ${CMAKE_SOURCE_DIR}/content ${WEB_STAGE}/content ${WEB_STAGE}/voices
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_STAGE}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_FONTS} ${WEB_STAGE}/fonts/
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_STAGE}/fonts2
  COMMAND ${WEB_DIR}/subset-font.sh ${WEB_FONTS2} ${CMAKE_SOURCE_DIR}/content/strings ${WEB_STAGE}/fonts2/Andika-Regular.ttf
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_STAGE}/.staged
  DEPENDS ${WEB_CONTENT} ${WEB_DIR}/stage-content.sh ${WEB_DIR}/subset-font.sh
  COMMENT "Staging the game's content for the web bundle")
add_custom_target(chilly_web_stage DEPENDS ${WEB_STAGE}/.staged)

# A ceiling for the heap that fits iOS Safari, which ends a tab that grows too far without
# a word: four times what three visits use (they stay in the first 64 MB); the page shows a
# friendly screen if it is ever reached (build.json carries the figure).
set(WEB_MAXIMUM_MEMORY 268435456)

add_executable(chillyrolls src/app/web_main.cpp)
add_dependencies(chillyrolls chilly_web_stage)
target_compile_options(chillyrolls PRIVATE ${CHILLY_WARNINGS})
target_link_libraries(chillyrolls PRIVATE chilly_app)
# Runtime helpers SDL and our page glue call (CMake cannot pass a "$" safely on the command line).
set(WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/library-funcs.json)
file(WRITE ${WEB_LIBRARY_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/src/platform/backends/web/web_pre.js)
set_target_properties(chillyrolls PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WEB_PRE_JS};${WEB_STAGE}/.staged")
# What every program of the page links with (the game and the floor of bench/web).
set(WEB_LINK_BASE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMAXIMUM_MEMORY=${WEB_MAXIMUM_MEMORY}
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_LIBRARY_FUNCS}")
target_link_options(chillyrolls PRIVATE
  ${WEB_LINK_BASE}
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString','getValue']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--pre-js ${WEB_PRE_JS}"
  "SHELL:--preload-file ${WEB_STAGE}/content@/content"
  "SHELL:--preload-file ${WEB_STAGE}/fonts@${WEB_FONT_DIR}"
  "SHELL:--preload-file ${WEB_STAGE}/fonts2@${WEB_FONT2_DIR}")

# The floor of bench/web: an empty SDL2 program (opens the canvas, clears, presents) with
# the game's toolchain, SDL2 and flags, in floor/ beside the build; built only when asked
# (cmake --build build/web --target chilly_web_floor).
add_executable(chilly_web_floor EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/floor.cpp)
target_compile_options(chilly_web_floor PRIVATE ${CHILLY_WARNINGS})
target_link_libraries(chilly_web_floor PRIVATE SDL2::SDL2)
target_link_options(chilly_web_floor PRIVATE ${WEB_LINK_BASE})
set_target_properties(chilly_web_floor PROPERTIES OUTPUT_NAME floor SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor)

# The page, its manifest, icons and service worker, content-hashed copies of the big files
# and build.json naming them; written again whenever the build or a page file changes.
set(WEB_PAGE_FILES ${WEB_DIR}/index.html ${WEB_DIR}/loader.js ${WEB_DIR}/page.css ${WEB_DIR}/sw.js
    ${WEB_DIR}/manifest.webmanifest ${WEB_DIR}/icon.svg ${WEB_DIR}/icon-hosts.txt ${WEB_DIR}/finish.sh)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/build.json
  COMMAND ${WEB_DIR}/finish.sh ${WEB_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/content/settings.json ${WEB_MAXIMUM_MEMORY}
          ${WEB_STAGE}/voices
  DEPENDS chillyrolls ${WEB_PAGE_FILES} ${CMAKE_SOURCE_DIR}/content/settings.json ${WEB_STAGE}/.staged
  COMMENT "Writing the web page beside the build")
add_custom_target(chilly_web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/build.json)
