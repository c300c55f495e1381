# Joins the panel sources into one help library: cmake -DOUTPUT=FILE -DINPUTS=a;b -P join.cmake
file(WRITE ${OUTPUT} ".* Marrowind help library: one panel per window, built from the panels of resources/help and of the pages.\n")
foreach(input ${INPUTS})
  file(READ ${input} text)
  file(APPEND ${OUTPUT} "${text}")
endforeach()
