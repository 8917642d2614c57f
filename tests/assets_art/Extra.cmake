# The art checks run the art generator's own code from the generator library.
target_link_libraries(test_${area} PRIVATE tessarineassets)
