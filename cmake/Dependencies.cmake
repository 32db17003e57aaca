# Outside libraries. Only src/platform links the OS and UI ones directly;
# zlib and libjpeg are the document engine's own dependencies.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus Svg PrintSupport)
find_package(X11 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(CURL REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(Freetype REQUIRED)
find_package(Threads REQUIRED)
# Compound files (structured storage) are read and written through libgsf,
# which only has a pkg-config description.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GSF REQUIRED IMPORTED_TARGET libgsf-1)
# Event sounds go to the desktop's sound server through its client library.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
