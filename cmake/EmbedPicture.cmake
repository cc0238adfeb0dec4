# Puts a JPEG file into a form file as a picture property:
#   cmake -DIN=<form> -DOUT=<form> -DPICTURE=<jpg> -P EmbedPicture.cmake
# The line "@BOARD_PICTURE@" of the form becomes the binary value: the class
# name "TJPEGImage" after its length byte, the 32-bit length of the JPEG file
# (little-endian), then the file, as hex digits 64 to a line.
file(READ "${PICTURE}" jpeg HEX)
string(LENGTH "${jpeg}" digits)
math(EXPR size "${digits} / 2")
math(EXPR b0 "${size} & 255")
math(EXPR b1 "(${size} >> 8) & 255")
math(EXPR b2 "(${size} >> 16) & 255")
math(EXPR b3 "(${size} >> 24) & 255")
set(length "")
foreach(b ${b0} ${b1} ${b2} ${b3})
  math(EXPR h "${b}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${h}" 2 -1 h)
  string(LENGTH "${h}" n)
  if(n EQUAL 1)
    set(h "0${h}")
  endif()
  string(APPEND length "${h}")
endforeach()
# "TJPEGImage" is 10 characters: 0A, then its ASCII codes.
set(data "0A544A504547496D616765${length}${jpeg}")
string(TOUPPER "${data}" data)
string(REGEX REPLACE "([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F])" "\\1\n" data "${data}")
file(READ "${IN}" form)
string(FIND "${form}" "@BOARD_PICTURE@" at)
if(at LESS 0)
  message(FATAL_ERROR "${IN} has no @BOARD_PICTURE@ line")
endif()
string(REPLACE "@BOARD_PICTURE@" "{\n${data}}" form "${form}")
file(WRITE "${OUT}.tmp" "${form}")
file(RENAME "${OUT}.tmp" "${OUT}")
