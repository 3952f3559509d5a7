# The web build (emcmake): the libraries come from scripts/install-web-deps.sh, built for
# WebAssembly into build-web-deps/prefix. They are given the same target names as the desktop's
# pkg-config and find_package targets, so that the rest of the build is the same for both.
set(ARENA_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web-deps/prefix" CACHE PATH "The web libraries' prefix")
if(NOT EXISTS "${ARENA_WEB_PREFIX}/.built-sdl2")
  message(FATAL_ERROR "No web libraries in ${ARENA_WEB_PREFIX}: run scripts/install-web-deps.sh first")
endif()
set(web_lib "${ARENA_WEB_PREFIX}/lib")
set(web_inc "${ARENA_WEB_PREFIX}/include")

function(arena_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${arg_LIBS})
    list(APPEND libs "${web_lib}/${l}")  # by full path: emcc turns some -l names into port downloads
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_OPTIONS "${arg_OPTIONS}"
    INTERFACE_LINK_OPTIONS "${arg_LINK}")
endfunction()

arena_web_library(PkgConfig::SQLITE3 INCLUDES ${web_inc} LIBS libsqlite3.a)
arena_web_library(PkgConfig::BULLET INCLUDES ${web_inc}/bullet
  LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
# SDL's audio asks the browser's audio context to resume after a gesture; the names start with
# '$', so they come from a file rather than through the shell.
arena_web_library(PkgConfig::SDL2 INCLUDES ${web_inc}/SDL2 ${web_inc} LIBS libSDL2.a
  LINK "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-audio-functions.json")
arena_web_library(PkgConfig::SDL2_MIXER INCLUDES ${web_inc}/SDL2 LIBS libSDL2_mixer.a)
arena_web_library(PkgConfig::SDL2_TTF INCLUDES ${web_inc}/SDL2 ${web_inc} LIBS libSDL2_ttf.a libfreetype.a)
arena_web_library(PkgConfig::GLES LINK "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
arena_web_library(PkgConfig::CURL LINK "-sFETCH=1")
arena_web_library(Threads::Threads)
arena_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_inc})
arena_web_library(GTest::gtest INCLUDES ${web_inc} LIBS libgtest.a)
arena_web_library(GTest::gtest_main LIBS libgtest_main.a)
arena_web_library(GTest::gmock INCLUDES ${web_inc} LIBS libgmock.a)
# No fontconfig on the web: the page bundles its fonts (font_source_bundled.cpp).
arena_web_library(PkgConfig::FONTCONFIG)

# Every program may grow its memory; test programs see the real file system under node.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)
set(ARENA_WEB_TEST_LINK -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The fonts the page bundles: DejaVu Sans whole, the Chinese fallback cut to the characters
# that the sources write.
set(ARENA_WEB_FONTS "${CMAKE_BINARY_DIR}/web-fonts")
function(arena_web_fonts target)
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  add_custom_command(OUTPUT ${ARENA_WEB_FONTS}/cjk-subset.ttf ${ARENA_WEB_FONTS}/DejaVuSans.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARENA_WEB_FONTS}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/cjk-characters.py ${CMAKE_SOURCE_DIR}/src > ${CMAKE_BINARY_DIR}/cjk-characters.txt
    COMMAND pyftsubset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --font-number=0
      --text-file=${CMAKE_BINARY_DIR}/cjk-characters.txt --output-file=${ARENA_WEB_FONTS}/cjk-subset.ttf
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ${ARENA_WEB_FONTS}/DejaVuSans.ttf
    DEPENDS ${text_sources} ${CMAKE_SOURCE_DIR}/scripts/cjk-characters.py
    COMMENT "Fonts for the page")
  add_custom_target(${target}_fonts DEPENDS ${ARENA_WEB_FONTS}/cjk-subset.ttf)
  add_dependencies(${target} ${target}_fonts)
endfunction()

# The game for the page: our own page (web/index.html) loads arena.js, which brings arena.wasm
# and the fonts in arena.data. The loop waits for the browser's frames through ASYNCIFY.
function(arena_web_program target)
  arena_web_fonts(${target})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sFORCE_FILESYSTEM=1
    -lidbfs.js -lnodefs.js --pre-js ${CMAKE_SOURCE_DIR}/web/node-files.js -sEXIT_RUNTIME=1 "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"callMain\",\"IDBFS\"]"
    "SHELL:--preload-file ${ARENA_WEB_FONTS}@/fonts" -sENVIRONMENT=web,node)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html)
endfunction()

# The web toolchain's clang 14 takes coroutines' library half from std::experimental (see
# engine/core/coroutine_support.h) and warns at every coroutine that this will change.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Bad input (host messages, JSON) is refused through exceptions that the game catches:
# emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
