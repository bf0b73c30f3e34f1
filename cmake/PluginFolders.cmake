# The three plug-in folders the program reads and the removal script may touch.
# This is their one definition: the C++ constants and the removal script are both generated from it.
set(RQ_VST_FOLDER "/Library/Audio/Plug-Ins/VST/Quorvane")
set(RQ_AAX_FOLDER "/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane")
set(RQ_COMPONENTS_FOLDER "/Library/Audio/Plug-Ins/Components")

# The first line the removal script writes to its standard output: the sign that it has been started
# (with administrator rights, when it runs through the authorization service).
set(RQ_SCRIPT_STARTED_LINE "removeProduct.sh: started")
