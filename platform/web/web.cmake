# The web edition (emcmake cmake -DZORANO_WEB_LIBS=<cache>/prefix): the game as WebAssembly
# for the browser (app/zorano.js, the frame loop on the browser's frames) and for node
# (app/zorano_node.js, the headless runner with the host's files). Included by the top
# CMakeLists.txt instead of the desktop build; scripts/web/build-libs.sh makes the libraries.
set(ZORANO_WEB_LIBS "" CACHE PATH "prefix of the web edition's libraries (scripts/web/build-libs.sh)")
if(NOT EXISTS "${ZORANO_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "ZORANO_WEB_LIBS must name the prefix that scripts/web/build-libs.sh filled")
endif()
set(WEB_LIB ${ZORANO_WEB_LIBS}/lib)

# Header-only: the host's JSON library; every other library is the web build's own, by path
# (a -l name would make emscripten reach for a download).
add_library(web_deps INTERFACE)
target_include_directories(web_deps SYSTEM INTERFACE ${ZORANO_WEB_LIBS}/include
  ${ZORANO_WEB_LIBS}/include/SDL2 ${ZORANO_WEB_LIBS}/include/fribidi
  ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-include)
target_link_libraries(web_deps INTERFACE
  ${WEB_LIB}/libSDL2_ttf.a ${WEB_LIB}/libSDL2_image.a ${WEB_LIB}/libSDL2_mixer.a
  ${WEB_LIB}/libharfbuzz.a ${WEB_LIB}/libfreetype.a ${WEB_LIB}/libSDL2.a
  ${WEB_LIB}/libfribidi.a ${WEB_LIB}/libpng16.a ${WEB_LIB}/libz.a
  ${WEB_LIB}/libpcre2-8.a ${WEB_LIB}/libsqlite3.a)
target_compile_definitions(web_deps INTERFACE PCRE2_CODE_UNIT_WIDTH=8 PCRE2_STATIC)
# Exceptions are caught (scene and script errors are reported, not fatal).
target_compile_options(web_deps INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(web_deps INTERFACE -fexceptions)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/platform/(sdl|web)/.*")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX ".*/curl_transport\\.cpp$")
add_library(zorano_platform STATIC ${PLATFORM_SOURCES} platform/web/fetch_transport.cpp)
target_include_directories(zorano_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(zorano_platform PUBLIC web_deps)

file(GLOB SDL_SOURCES CONFIGURE_DEPENDS platform/sdl/*.cpp)
add_library(zorano_sdl STATIC ${SDL_SOURCES} platform/web/no_programs.cpp)
target_link_libraries(zorano_sdl PUBLIC zorano_platform)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  shell/*.cpp net/*.cpp games/*.cpp lessons/*.cpp online/*.cpp ads/*.cpp)
add_library(zorano_game STATIC ${GAME_SOURCES})
target_link_libraries(zorano_game PUBLIC zorano_platform)
include(games/tables.cmake)  # the letters' strokes, built in

file(GLOB APP_LIB_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_LIB_SOURCES EXCLUDE REGEX ".*/(web_)?main\\.cpp$")
add_library(zorano_app STATIC ${APP_LIB_SOURCES})
target_link_libraries(zorano_app PUBLIC zorano_game zorano_sdl)
target_compile_definitions(zorano_app PRIVATE ZORANO_BUILD_DIR="/" ZORANO_SOURCE_SCENES="/scenes")

# Sound resumes at the first touch (the page's audio context); the list goes in a file, as its
# "$" names would not pass the build tool's command line.
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set(WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json)

# The browser's backend (its window, stores and system) and its game, whose entry is beside the
# desktop's in app/: the page (web/) sets up its files and calls main.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
list(FILTER WEB_SOURCES EXCLUDE REGEX ".*/(fetch_transport|no_programs)\\.cpp$")
add_library(zorano_web STATIC ${WEB_SOURCES})
target_link_libraries(zorano_web PUBLIC zorano_sdl)
add_executable(zorano app/web_main.cpp)
target_link_libraries(zorano PRIVATE zorano_app zorano_web)
target_link_options(zorano PRIVATE ${WEB_LINK} -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','addRunDependency','removeRunDependency']")
set_target_properties(zorano PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)

# The headless runner in node, on the host's files: the same trace as the desktop's.
add_executable(zorano_node app/main.cpp)
target_link_libraries(zorano_node PRIVATE zorano_app)
target_link_options(zorano_node PRIVATE ${WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(zorano_node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
