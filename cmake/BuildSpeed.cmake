# Compile time: the tree is built up to four times per test run (the programs,
# the sanitizer trees, the fuzz build), so what every file parses is parsed once.

# A compiler cache, where one is installed, serves every later build on the
# machine; without one the build is the same, only slower.
option(TOLVARO_CCACHE "Compile through ccache when it is installed" ON)
if(TOLVARO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TOLVARO_CCACHE_PROGRAM ccache)
  if(TOLVARO_CCACHE_PROGRAM)
    # ccache caches a file compiled against a precompiled header only with this
    # sloppiness; set here so that no ccache configuration is needed.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${TOLVARO_CCACHE_PROGRAM})
  endif()
endif()

# Precompiled headers: the standard, Qt, GoogleTest and stand-in headers that
# nearly every file of a target reads. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# builds without them, which also shows that every file includes what it uses.
set(TOLVARO_PCH_STD
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <mutex>
  <optional> <set> <stdexcept> <string> <string_view> <utility> <vector>)
set(TOLVARO_PCH_QT_CORE
  <QByteArray> <QDateTime> <QObject> <QPointer> <QScopeGuard> <QString> <QStringList> <QThread> <QTimer>)
set(TOLVARO_PCH_QT_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QLabel> <QLineEdit> <QListWidget> <QPixmap>
  <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollArea> <QTabWidget> <QWidget>)
