# The interface fonts and symbols, taken from the fetched npm packages in NIVORA_THIRD_PARTY and
# compiled into the program's resources (nivora_widgets). The resource files are written at
# configure time so that they can point into NIVORA_THIRD_PARTY wherever it lies; a missing file
# stops the configuration with a clear message.
#
# Sets NIVORA_THEME_RESOURCES to the generated .qrc files.

set(theme_dir "${CMAKE_BINARY_DIR}/theme_resources")
set(theme_fonts "")
foreach(subset latin latin-ext)
  foreach(weight 400 500 600 700)
    list(APPEND theme_fonts "dm-sans/files/dm-sans-${subset}-${weight}-normal.woff")
  endforeach()
  foreach(weight 400 600 700)
    list(APPEND theme_fonts "source-serif-4/files/source-serif-4-${subset}-${weight}-normal.woff")
  endforeach()
endforeach()

# The symbol names are declared once, in the header the code reads them from.
set(symbol_names_header "${CMAKE_SOURCE_DIR}/ui/look/widgets/symbol_names.h")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${symbol_names_header}")
file(READ "${symbol_names_header}" symbol_names_text)
string(REGEX REPLACE "^.*kSymbolNames[^{]*{([^}]*)}.*$" "\\1" symbol_names_list "${symbol_names_text}")
string(REGEX MATCHALL "\"[a-z0-9-]+\"" symbol_names "${symbol_names_list}")
list(TRANSFORM symbol_names REPLACE "\"" "")
if(NOT symbol_names)
  message(FATAL_ERROR "no symbol names found in ${symbol_names_header}")
endif()

function(nivora_write_qrc qrc_name prefix)
  set(entries "")
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 alias)
    list(GET pair 1 relative)
    set(file "${NIVORA_THIRD_PARTY}/${relative}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} not found: run scripts/setup.sh first")
    endif()
    string(APPEND entries "    <file alias=\"${alias}\">${file}</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT "${theme_dir}/${qrc_name}.qrc" @ONLY
    CONTENT "<RCC>\n  <qresource prefix=\"${prefix}\">\n${entries}  </qresource>\n</RCC>\n")
endfunction()

set(font_entries "")
foreach(font ${theme_fonts})
  get_filename_component(font_name "${font}" NAME)
  list(APPEND font_entries "${font_name}=${font}")
endforeach()
nivora_write_qrc(theme_fonts "/theme/fonts" ${font_entries})

set(symbol_entries "")
foreach(symbol ${symbol_names})
  list(APPEND symbol_entries "${symbol}.svg=lucide-static/icons/${symbol}.svg")
endforeach()
nivora_write_qrc(theme_symbols "/theme/symbols" ${symbol_entries})

# Style sheets cannot recolour a picture, so the combo box arrow exists once per palette, in
# the palettes' muted colours.
set(chevron "${NIVORA_THIRD_PARTY}/lucide-static/icons/chevron-down.svg")
if(NOT EXISTS "${chevron}")
  message(FATAL_ERROR "${chevron} not found: run scripts/setup.sh first")
endif()
file(READ "${chevron}" chevron_svg)
set(arrow_entries "")
foreach(pair "light=#777a74" "dark=#9ca096")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 mode)
  list(GET pair 1 colour)
  string(REPLACE "currentColor" "${colour}" coloured "${chevron_svg}")
  file(CONFIGURE OUTPUT "${theme_dir}/combo-arrow-${mode}.svg" CONTENT "${coloured}")
  string(APPEND arrow_entries "    <file alias=\"combo-arrow-${mode}.svg\">${theme_dir}/combo-arrow-${mode}.svg</file>\n")
endforeach()
file(CONFIGURE OUTPUT "${theme_dir}/theme_arrows.qrc" @ONLY
  CONTENT "<RCC>\n  <qresource prefix=\"/theme\">\n${arrow_entries}  </qresource>\n</RCC>\n")

set(NIVORA_THEME_RESOURCES "${theme_dir}/theme_fonts.qrc" "${theme_dir}/theme_symbols.qrc"
  "${theme_dir}/theme_arrows.qrc")
