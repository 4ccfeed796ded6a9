# ssmod_sheet_delivery: the cell delivery and style building that the readers of whole-workbook
# XML formats (Gnumeric, SpreadsheetML 2003) share. Included by each of them; the first defines it.
if(NOT TARGET ssmod_sheet_delivery)
  add_library(ssmod_sheet_delivery STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Captions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SheetDelivery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StyleBuilder.cpp)
  target_include_directories(ssmod_sheet_delivery PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(ssmod_sheet_delivery PUBLIC ssmod_reader_common ssmod_formula ssmod_sink ssmod_registry_core)
  ssmod_module(ssmod_sheet_delivery)
endif()
