# The algorithm panel, its file format and its three small dialogs.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alg_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alg_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alg_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alg_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/array_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/download_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/var_dlg.cpp
)
