# Fails when a source file includes a header of a layer above its own, or a third-party header
# its layer may not see. Run by the build (target `layers`) with -DROOT=<source dir>
# -DSTAMP=<file to touch on success>.
#
# Layers, lowest first: each may include itself and the layers below it.
#   platform < game (race, ai, vehicle, garage, online, services) < content < modes < app
cmake_minimum_required(VERSION 3.25)

set(LAYER_platform platform)
set(LAYER_game platform race ai vehicle garage online services)
set(LAYER_content ${LAYER_game} content)
set(LAYER_modes ${LAYER_content} modes)
set(LAYER_app ${LAYER_modes} app render)
# The window front end reads the engine's scene and interface; it sees no game code.
set(LAYER_render platform render)

# Folder under src/ -> layer.
set(FOLDER_platform platform)
set(FOLDER_race game)
set(FOLDER_ai game)
set(FOLDER_vehicle game)
set(FOLDER_garage game)
set(FOLDER_online game)
set(FOLDER_services game)
set(FOLDER_content content)
set(FOLDER_modes modes)
set(FOLDER_app app)
set(FOLDER_render render)

# Third-party headers and the only places that may include them (path prefixes under src/).
set(THIRD_PARTY bullet sqlite enet toml json cli sdl gl glm imgui stb)
set(HEADER_bullet "^(btBulletDynamicsCommon|BulletCollision/|BulletDynamics/|LinearMath/|btBullet)")
set(WHERE_bullet platform/physics/)
set(HEADER_sqlite "^sqlite3\\.h$")
set(WHERE_sqlite platform/prefs/)
set(HEADER_enet "^enet/")
set(WHERE_enet platform/rooms/)
set(HEADER_toml "^toml\\+\\+/")
set(WHERE_toml platform/settings/)
set(HEADER_json "^nlohmann/")
set(WHERE_json content/json_fields.cpp)
set(HEADER_cli "^CLI/")
set(WHERE_cli app/)
set(HEADER_sdl "^SDL")
set(WHERE_sdl render/)
set(HEADER_gl "^(epoxy/|GL/)")
set(WHERE_gl render/)
set(HEADER_glm "^glm/")
set(WHERE_glm render/)
set(HEADER_imgui "^(imgui|backends/imgui)")
set(WHERE_imgui render/)
set(HEADER_stb "^stb")
set(WHERE_stb render/)

# Headers under a detail/ folder belong to their module: only files of that module include them.
# Files that still reach into one, until they have an accessor of their own.
set(DETAIL_EXCEPTIONS "")

file(GLOB_RECURSE sources RELATIVE "${ROOT}/src" "${ROOT}/src/*.cpp" "${ROOT}/src/*.hpp"
     "${ROOT}/src/*.inc")
set(problems "")
foreach(rel IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${rel}")
  if(NOT DEFINED FOLDER_${folder})
    string(APPEND problems "  src/${rel}: the folder src/${folder}/ belongs to no layer\n")
    continue()
  endif()
  set(layer ${FOLDER_${folder}})
  file(STRINGS "${ROOT}/src/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/[^\"]*\"")
      set(to "${CMAKE_MATCH_1}")
      if(DEFINED FOLDER_${to} AND NOT to IN_LIST LAYER_${layer})
        string(APPEND problems
               "  src/${rel}: ${layer} code includes ${to}/ (${FOLDER_${to}}, a layer above)\n")
      endif()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*\"(([^\"]*/)detail/[^\"]*)\"")
      set(module "${CMAKE_MATCH_2}")
      string(FIND "${rel}" "${module}" at)
      if(NOT at EQUAL 0 AND NOT rel IN_LIST DETAIL_EXCEPTIONS)
        string(APPEND problems "  src/${rel}: includes ${CMAKE_MATCH_1}, a private header of ${module}\n")
      endif()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      set(header "${CMAKE_MATCH_1}")
      # The standard assert vanishes under NDEBUG, which the test build defines.
      if(header MATCHES "^(cassert|assert\\.h)$")
        string(APPEND problems "  src/${rel}: includes <${header}>; use GRIDLINE_ASSERT "
                               "(platform/debug/assert.hpp), which stays on in every build\n")
      endif()
      foreach(lib IN LISTS THIRD_PARTY)
        if(header MATCHES "${HEADER_${lib}}")
          set(allowed FALSE)
          foreach(prefix IN LISTS WHERE_${lib})
            string(FIND "${rel}" "${prefix}" at)
            if(at EQUAL 0)
              set(allowed TRUE)
            endif()
          endforeach()
          if(NOT allowed)
            string(APPEND problems "  src/${rel}: includes <${header}>, which only "
                                   "${WHERE_${lib}} may see\n")
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

# The engine's tests see the engine and the shared test support, nothing of the game.
file(GLOB_RECURSE platform_tests RELATIVE "${ROOT}" "${ROOT}/tests/platform/*.cpp"
     "${ROOT}/tests/platform/*.hpp")
foreach(rel IN LISTS platform_tests)
  file(STRINGS "${ROOT}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*/[^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^(platform|support)/")
        string(APPEND problems "  ${rel}: a platform test includes ${header}\n")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Layer rule broken (see docs/layers.md):\n${problems}")
endif()
file(TOUCH "${STAMP}")
