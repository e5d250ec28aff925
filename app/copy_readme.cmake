# Copies the user documentation next to inkwarden.exe (run after each link of the program).
foreach(name README.txt README_ja.txt)
    if(EXISTS ${SOURCE_DIR}/${name})
        file(COPY ${SOURCE_DIR}/${name} DESTINATION ${TARGET_DIR})
    endif()
endforeach()
