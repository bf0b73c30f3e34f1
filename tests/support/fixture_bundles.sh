# Sourced by the shell tests: the fixed plug-in folders and a writer of fixture bundles.
vst="/Library/Audio/Plug-Ins/VST/Quorvane"
aax="/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane"
au="/Library/Audio/Plug-Ins/Components"

# bundle PATH NAME: a bundle folder with an XML Info.plist naming NAME, and a file beside it.
bundle() {
    mkdir -p "$1/Contents"
    printf '<?xml version="1.0"?><plist version="1.0"><dict><key>CFBundleName</key><string>%s</string><key>CFBundleVersion</key><string>1.0</string></dict></plist>' "$2" > "$1/Contents/Info.plist"
    echo data > "$1/Contents/binary"
}
