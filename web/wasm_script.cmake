# Writes the page's WebAssembly module as a script, for a page opened from
# file://: `self.MorvaneWasm = "..."`, the module's bytes as hexadecimal
# digits, which page.js turns back into bytes.
#
#   cmake -DWASM=morvane.wasm -DSCRIPT=morvane-wasm.js -P wasm_script.cmake
file(READ ${WASM} digits HEX)
file(WRITE ${SCRIPT} "self.MorvaneWasm = \"${digits}\";\n")
