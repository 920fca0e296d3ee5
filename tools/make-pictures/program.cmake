# The make-pictures program itself, for the build and for the host sub-build of a cross build.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PICTURE_LIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig)
find_package(JPEG REQUIRED)

file(GLOB MAKE_PICTURES_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(make-pictures ${MAKE_PICTURES_SOURCES})
target_link_libraries(make-pictures PRIVATE PkgConfig::PICTURE_LIBS JPEG::JPEG)
