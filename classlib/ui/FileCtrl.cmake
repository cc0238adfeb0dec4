# The drive combo box and the directory list box. The folder-chain rules are
# Win32-free and join the component core (tested on the host too); the
# controls join the win32 user-interface library.
target_sources(classlib_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FolderChain.cpp)
kit_test(NAME folderchain_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/FolderChain_test.cpp LIBS classlib_core)
if(KIT_WIN32)
  target_sources(classlib_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileCtrl.cpp)
  kit_test(NAME filectrl_win_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/filectrl_win_test.cpp LIBS classlib_ui)
endif()
