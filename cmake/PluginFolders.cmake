# The plug-in folders the program reads and the removal script may touch.
# This is their one definition: the C++ constants and the removal script are both generated from it.
set(RQ_VST_FOLDER "/Library/Audio/Plug-Ins/VST/Quorvane")
set(RQ_AAX_FOLDER "/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane")
set(RQ_COMPONENTS_FOLDER "/Library/Audio/Plug-Ins/Components")

# The Linux plug-in folders for everyone, as each format's own documentation names them, FORMAT:PATH.
# The root engine works in these (and in the maker's folder directly inside each) and nowhere else.
set(RQ_SYSTEM_FOLDERS
  "VST3:/usr/lib/vst3" "VST3:/usr/local/lib/vst3"
  "CLAP:/usr/lib/clap"
  "LV2:/usr/local/lib/lv2" "LV2:/usr/lib/lv2"
  "VST2:/usr/lib/vst" "VST2:/usr/local/lib/vst")
# Each user's own, below the home folder, FORMAT:PATH.
set(RQ_USER_FOLDERS "VST3:.vst3" "CLAP:.clap" "LV2:.lv2" "VST2:.vst")
# Environment variables that add folders of one format, FORMAT:NAME (colon-separated lists of folders).
set(RQ_FOLDER_VARIABLES "CLAP:CLAP_PATH" "LV2:LV2_PATH" "VST2:VST_PATH")
# The maker's own folder inside a shared plug-in folder, and the maker's name as its files give it.
set(RQ_MAKER "Quorvane")
# dpkg's database of which package installed which file.
set(RQ_PACKAGE_DATABASE "/var/lib/dpkg")

# The first line the removal script writes to its standard output: the sign that it has been started
# (with administrator rights, when it runs through the authorization service).
set(RQ_SCRIPT_STARTED_LINE "removeProduct.sh: started")

# C++ initialisers of the lists above: {"FORMAT", "path"}, ...
function(rq_folder_table list out)
  set(items "")
  foreach(entry IN LISTS ${list})
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} format)
    math(EXPR rest "${colon} + 1")
    string(SUBSTRING "${entry}" ${rest} -1 path)
    string(APPEND items "{\"${format}\", \"${path}\"}, ")
  endforeach()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()
rq_folder_table(RQ_SYSTEM_FOLDERS RQ_SYSTEM_FOLDER_TABLE)
rq_folder_table(RQ_USER_FOLDERS RQ_USER_FOLDER_TABLE)
rq_folder_table(RQ_FOLDER_VARIABLES RQ_FOLDER_VARIABLE_TABLE)
