# The layers, bottom up: one static library each, with the include rules of
# zendara.cmake. The desktop build and the web build both take them from here.
# ZENDARA_ENGINE_EXCLUDE: the engine sources a platform replaces with its own.
# Without a Java VM (ZENDARA_JNI off: the web page) the JNI halves stay out
# and the bridge's no-VM twin goes in.
set(zd_jni_sources engine/jni_support.cpp shell/bridge/JavaHost.cpp app/JniEntry.cpp)
set(zd_no_vm_sources shell/bridge/JavaHostNoVm.cpp)
if(ZENDARA_JNI)
  set(ZENDARA_SKIP_SOURCES ${ZENDARA_ENGINE_EXCLUDE} ${zd_no_vm_sources})
else()
  set(ZENDARA_SKIP_SOURCES ${ZENDARA_ENGINE_EXCLUDE} ${zd_jni_sources})
endif()
zendara_module(engine ENGINE DIRS engine)
target_link_libraries(zd_engine PRIVATE zd_jni)
zendara_module(roster DIRS roster)
zendara_module(progress DIRS progress LIBS zd_engine)
zendara_module(layout HEADERS DIRS layout LIBS zd_roster)
zendara_module(bridge JNI DIRS shell/bridge LIBS zd_engine zd_roster zd_progress)
# The pieces the screens share: the click, the title's tune, the bursts.
zendara_module(pieces DIRS pieces LIBS zd_engine)
zendara_module(screens DIRS screens LIBS zd_engine zd_progress zd_bridge zd_layout zd_pieces)
zendara_module(game DIRS game LIBS zd_engine zd_roster zd_progress zd_bridge zd_screens zd_layout)
zendara_module(encyclopedia DIRS encyclopedia LIBS zd_engine zd_roster zd_progress zd_bridge zd_screens zd_game zd_layout)
zendara_module(title DIRS title LIBS zd_engine zd_progress zd_bridge zd_screens zd_game zd_encyclopedia zd_layout)
# The composition root: starts the application on the title.
zendara_module(app JNI DIRS app LIBS zd_engine zd_bridge zd_title)
# The native host that the desktop program and the web page share (links,
# posts, the local ranking board); not part of the Android library.
zendara_module(local_host APART DIRS platform/local_host LIBS zd_engine zd_progress zd_bridge zd_screens)
