unit Delta;

interface

implementation

end.
