# The game's content, built from the tables of content/ (see content/build.py and
# content/lessons.py), its tests, and the install layout. Included by the top CMakeLists.txt.

# Debian's python3 with python3-pil (another python3 earlier on the PATH lacks the picture
# library).
find_program(ZORANO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZORANO_PYTHON)
  find_program(ZORANO_PYTHON NAMES python3 REQUIRED)
endif()

file(GLOB CONTENT_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.tsv)
file(GLOB CONTENT_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/pictures/*.svg)
set(CONTENT_SCRIPTS ${CMAKE_SOURCE_DIR}/content/persian.py ${CMAKE_SOURCE_DIR}/content/lessons.py
  ${CMAKE_SOURCE_DIR}/content/strokes.py ${CMAKE_SOURCE_DIR}/content/latin_font.py)
set(CONTENT_DIR ${CMAKE_BINARY_DIR}/content)

# A build can take its content from another build folder instead of making it again (make
# test's sanitizer build takes the plain build's): its content folder is then a link to that
# one, and the lesson scenes are written by that build alone.
set(ZORANO_CONTENT_FROM "" CACHE PATH "a build folder whose content/ this build uses as its own")
if(ZORANO_CONTENT_FROM)
  add_custom_target(content ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CONTENT_DIR}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${ZORANO_CONTENT_FROM}/content ${CONTENT_DIR}
    COMMENT "Linking ${CONTENT_DIR} to the content of ${ZORANO_CONTENT_FROM}")
else()
  # The lesson scenes in scenes/ are checked in; a changed table writes them again at build time.
  # They wait for the voices' measured lengths, so the content is made first.
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/lesson-scenes.stamp
    COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/lessons.py
            --clips ${CONTENT_DIR}/clips.tsv --stamp ${CMAKE_BINARY_DIR}/lesson-scenes.stamp
    DEPENDS ${CONTENT_TABLES} ${CONTENT_SCRIPTS} ${CMAKE_SOURCE_DIR}/games/drag_piece.cpp
            ${CONTENT_DIR}/manifest.tsv
    COMMENT "Writing the lesson scenes from content/words.tsv")

  # Pictures, voices, music and the font, into build/content.
  add_custom_command(
    OUTPUT ${CONTENT_DIR}/manifest.tsv
    COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/build.py --out ${CONTENT_DIR}
    DEPENDS ${CONTENT_TABLES} ${CONTENT_SCRIPTS} ${CMAKE_SOURCE_DIR}/content/build.py
            ${CMAKE_SOURCE_DIR}/games/drag_piece.cpp ${CONTENT_PICTURES}
            ${CMAKE_SOURCE_DIR}/content/package-lock.json ${CMAKE_SOURCE_DIR}/content/SOURCES.md
    COMMENT "Drawing and speaking the game's content into ${CONTENT_DIR}")
  # The Latin letters and signs, for both editions (content/latin_font.py).
  add_custom_command(
    OUTPUT ${CONTENT_DIR}/fonts/latin.ttf
    COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/latin_font.py ${CONTENT_DIR}/fonts/latin.ttf
    DEPENDS ${CMAKE_SOURCE_DIR}/content/latin_font.py ${CONTENT_DIR}/manifest.tsv
    COMMENT "Writing the Latin font into ${CONTENT_DIR}/fonts")
  add_custom_target(content ALL
    DEPENDS ${CMAKE_BINARY_DIR}/lesson-scenes.stamp ${CONTENT_DIR}/manifest.tsv
            ${CONTENT_DIR}/fonts/latin.ttf)
endif()

# Where the program looks for its scenes and content (app/asset_paths.cpp).
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/asset_paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZORANO_BUILD_DIR="${CMAKE_BINARY_DIR}" ZORANO_SOURCE_SCENES="${CMAKE_SOURCE_DIR}/scenes")

# The tests look at the built content.
target_compile_definitions(zorano_tests PRIVATE ZORANO_CONTENT_DIR="${CONTENT_DIR}")
add_dependencies(zorano_tests content)
add_test(NAME content.JoinedForms
  COMMAND ${ZORANO_PYTHON} -m unittest -v joined_forms_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.Pronunciation
  COMMAND ${ZORANO_PYTHON} -m unittest -v pronunciation_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.Loudness
  COMMAND ${CMAKE_COMMAND} -E env ZORANO_CONTENT=${CONTENT_DIR}
          ${ZORANO_PYTHON} -m unittest -v loudness_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
# Every shipped run script played headless: no voice cut, no two voices at once.
add_test(NAME content.VoicesWholeAndAlone
  COMMAND ${CMAKE_COMMAND} -E env ZORANO_CONTENT=${CONTENT_DIR} ZORANO_SOURCE=${CMAKE_SOURCE_DIR}
          ZORANO_BINARY=$<TARGET_FILE:zorano> ${ZORANO_PYTHON} -m unittest -v voices_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.LatinFont
  COMMAND ${ZORANO_PYTHON} -m unittest -v latin_font_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.Strokes
  COMMAND ${ZORANO_PYTHON} -m unittest -v strokes_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.WordPictures
  COMMAND ${ZORANO_PYTHON} -m unittest -v pictures_test
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/content)
add_test(NAME content.ScenesMatchTheWordTable
  COMMAND ${ZORANO_PYTHON} ${CMAKE_SOURCE_DIR}/content/lessons.py --check
          --clips ${CONTENT_DIR}/clips.tsv)

# Installed like a desktop game: the program, its scenes, its content, a menu entry and an icon.
include(GNUInstallDirs)
install(TARGETS zorano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorano/scenes
  FILES_MATCHING PATTERN "*.json" PATTERN "*.run")
install(DIRECTORY ${CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorano/content
  PATTERN "words.png" EXCLUDE)  # the contact sheet is for the developers
install(FILES ${CMAKE_SOURCE_DIR}/content/zorano.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CONTENT_DIR}/sprites/zorano-icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zorano.png)
add_test(NAME content.InstalledCopyStartsFromItsMenuEntry
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/content/installed_copy_test.sh ${CMAKE_BINARY_DIR})
