; For the DOSBox test: a stand-in for vortelix.exe that writes MARKER.TXT in
; the current directory, so that the test sees where the batch file started it.
org 0x100
  mov ah, 0x3c        ; create file
  xor cx, cx
  mov dx, name
  int 0x21
  jc done
  mov bx, ax
  mov ah, 0x40        ; write
  mov cx, text_end - text
  mov dx, text
  int 0x21
  mov ah, 0x3e        ; close
  int 0x21
done:
  mov ax, 0x4c00
  int 0x21
name: db "MARKER.TXT", 0
text: db "started", 13, 10
text_end:
