# brimlode_longest_folder(<path> <folders> <out_var>): the longest of `folders` that holds `path`
# (a folder holds itself and what lies below it); empty when none does.
function(brimlode_longest_folder path folders out_var)
  set(found "")
  foreach(folder IN LISTS folders)
    string(FIND "${path}/" "${folder}/" position)
    string(LENGTH "${folder}" length)
    string(LENGTH "${found}" found_length)
    if(position EQUAL 0 AND length GREATER found_length)
      set(found "${folder}")
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()
