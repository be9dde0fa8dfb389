# The web edition's tests, run by the desktop build's CTest (label web) against the site and
# the node runner that make web wrote into ZORANO_WEB_BUILD.
# Lessons solved, the quiz (its seconds are printed numbers) and the whole play route.
add_test(NAME web.NodePlaysLikeTheDesktop
  COMMAND bash -c "set -e; t() { bash ${CMAKE_SOURCE_DIR}/tests/web/node_trace_test.sh \
    $<TARGET_FILE:zorano> ${ZORANO_WEB_BUILD}/game/app/zorano_node.js ${CMAKE_SOURCE_DIR} \
    ${CMAKE_BINARY_DIR}/content \"$@\"; }; t L1; t L4-3; t L9-4; t quiz scenes/quiz.run; \
    t start scenes/play.run 75")
# In chromium; the update's second release is written from the same game and content.
set(WEB_CASES FirstSceneAndTouchDrag SwitchSurvivesReloadAndOffline UpdateBetweenScreens
  LoadFailuresAskAgain SettingSurvivesKill UprightStandsStill WebGlOrSoftware TracingByTouchAndMouse
  TypingWithAPhonesKeyboard AFullStorageIsToldAndSavedOnceThereIsRoom AHiddenPageStandsStillAndSilent)
foreach(case ${WEB_CASES})
  add_test(NAME web.Browser.${case}
    COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser_test.js ${ZORANO_WEB_BUILD}/site ${case}
            ${ZORANO_WEB_BUILD}/game/app ${CMAKE_BINARY_DIR}/content)
  set_tests_properties(web.Browser.${case} PROPERTIES LABELS web TIMEOUT 300)
endforeach()
set_tests_properties(web.NodePlaysLikeTheDesktop PROPERTIES LABELS web TIMEOUT 300)
