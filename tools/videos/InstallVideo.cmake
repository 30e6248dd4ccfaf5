# Copies the sample title's video into its data directory, only while that directory exists: a
# data directory the user removed stays removed, as the sample builder leaves it.
if(IS_DIRECTORY "${DATA}")
    file(COPY "${VIDEO}" DESTINATION "${DATA}")
endif()
